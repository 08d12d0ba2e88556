/*
 * Turns a product code into a photo file name, a relative "\img\" path, a local path under the
 * documents folder and a web address, and downloads the photo. buscarFoto ties these together: it
 * accepts only a relative path that nomeNaPasta reduces to one plain file name, then builds the
 * address from the session's `ftpfotos` base and hands the download to the shared FotoDownloader.
 * checkIfPhotoExists and downloadAndSave are thin wrappers over buscarFoto and the downloader.
 */
#include "fotos/fotos_produto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "local/sessao.h"
#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "util/private_files.h"

namespace FotosProduto {

namespace {

// Letters, digits, "_", "-" and ".", not starting with a dot: a plain file name on every system.
bool nomeSimples(const QString& nome) {
  // The first character may not be a dot, so ".", ".." and hidden names fail. Neither separator is
  // allowed, so a name can never reach into another folder. The expression is compiled once and
  // then reused.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
  // The length test runs first, so a long text is never matched.
  return nome.size() <= 200 && re.match(nome).hasMatch();
}

}  // namespace

QString pastaFotos() {
  return QDir(Paths::documents()).filePath(QStringLiteral("img"));
}

std::optional<QString> nomeArquivoFoto(const QString& codigo) {
  bool ok = false;
  // Leading and trailing spaces are dropped: " 00123 " reads as 123. "12a" and "" fail.
  const qlonglong numero = codigo.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return QStringLiteral("p%1_hq.jpg").arg(numero);
}

QString caminhoRelativo(const QString& nomeArquivo) {
  // nomeNaPasta reads this form back: "\img\p123_hq.jpg" yields "p123_hq.jpg".
  return QStringLiteral("\\img\\") + nomeArquivo;
}

std::optional<QString> nomeNaPasta(const QString& relativo) {
  QString normal = relativo;
  normal.replace(u'\\', u'/');
  // "\img\p1_hq.jpg" becomes "/img/p1_hq.jpg" and then ["img", "p1_hq.jpg"]. SkipEmptyParts drops
  // the leading empty piece and any doubled separator. "img/a/b" yields three parts and is
  // refused.
  const QStringList partes = normal.split(u'/', Qt::SkipEmptyParts);
  // Windows compares folder names without regard to case; so do we.
  if (partes.size() != 2 || partes.at(0).compare(u"img", Qt::CaseInsensitive) != 0)
    return std::nullopt;
  // This rejects ".." and names with other characters as the file part.
  if (!nomeSimples(partes.at(1))) return std::nullopt;
  return partes.at(1);
}

std::optional<QUrl> enderecoRemoto(const QString& base, const QString& nomeArquivo) {
  if (!nomeSimples(nomeArquivo)) return std::nullopt;
  QString raiz = base.trimmed();
  while (raiz.endsWith(u'/')) raiz.chop(1);
  const QUrl url(raiz + QStringLiteral("/public/fotos/") + nomeArquivo, QUrl::StrictMode);
  // An empty or missing base leaves "/public/fotos/…", which has no host and no scheme, so it is
  // refused.
  if (!url.isValid() || url.host().isEmpty() ||
      (url.scheme() != u"http" && url.scheme() != u"https"))
    return std::nullopt;
  return url;
}

QCoro::Task<void> verificarExistenciaEPasta() {
  const QString pasta = pastaFotos();
  const QString mostrada = QDir::toNativeSeparators(pasta);
  if (QFileInfo(pasta).isDir()) {
    DiagnosticLog::line(QStringLiteral("A pasta já existe em: ") + mostrada);
  } else if (PrivateFiles::makeFolder(pasta)) {
    DiagnosticLog::line(QStringLiteral("Pasta criada com sucesso em: ") + mostrada);
  } else {
    // The downloads that follow fail on their own and are logged; nothing reaches the user.
    DiagnosticLog::line(QStringLiteral("Não foi possível criar a pasta de fotos em: ") + mostrada);
  }
  co_return;
}

QCoro::Task<FotoBuscada> buscarFoto(QString relativo, QPointer<CancelToken> cancel) {
  FotoBuscada out;
  const std::optional<QString> nome = nomeNaPasta(relativo);
  if (!nome) {
    DiagnosticLog::line(QStringLiteral("Caminho de foto fora da pasta de fotos"));
    co_return out;
  }
  // The path is set before any download, so callers get it even when the fetch fails.
  out.caminho = QDir(pastaFotos()).filePath(*nome);
  try {
    const std::optional<QUrl> remoto =
        enderecoRemoto(Util::AUTH().ftpfotos.value_or(QString()), *nome);
    if (!remoto) {
      DiagnosticLog::line(QStringLiteral("Foto não baixada (%1)").arg(*nome),
                          QStringLiteral("endereço do servidor de fotos inválido"));
      co_return out;
    }
    // When this throws, `resultado` keeps its default of falhou.
    out.resultado =
        co_await FotoDownloader::instance()->downloadAndSave(*remoto, out.caminho, cancel);
  } catch (const std::exception& e) {
    // A session text that cannot be read, for instance: the photo is just not fetched.
    DiagnosticLog::line(QStringLiteral("Foto não baixada (%1)").arg(*nome),
                        QString::fromUtf8(e.what()));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Foto não baixada (%1)").arg(*nome));
  }
  co_return out;
}

QCoro::Task<QString> checkIfPhotoExists(QString relativo, QPointer<CancelToken> cancel) {
  // Only the path is kept; how the download ended is dropped.
  const FotoBuscada foto = co_await buscarFoto(relativo, cancel);
  co_return foto.caminho;
}

QCoro::Task<FotoDownloadResult> downloadAndSave(QUrl remoto, QString caminhoLocal,
                                                QPointer<CancelToken> cancel) {
  co_return co_await FotoDownloader::instance()->downloadAndSave(remoto, caminhoLocal, cancel);
}

}  // namespace FotosProduto
