#include "pdf/documento.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "engine/engine.h"
#include "pdf/orcamento_conteudo.h"
#include "pdf/orcamento_pdf.h"
#include "pdf/pdf_info_update.h"
#include "util/clock.h"
#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "local/sessao.h"

namespace {

struct Renderizado {
  QByteArray bytes;
  bool comAutor = false;
};

// Layout, painting and the author entry: a few hundred milliseconds for thousands of items,
// kept off the window's thread. Not a coroutine itself (g++ 12 destroys some by-value coroutine
// arguments twice): the caller keeps the future in a local and awaits it.
QFuture<Renderizado> renderizarAsync(OrcamentoConteudo conteudo) {
  return QtConcurrent::run([conteudo = std::move(conteudo)] {
    Renderizado r;
    r.bytes = OrcamentoPdf::renderizar(conteudo);
    if (r.bytes.isEmpty()) return r;
    if (const auto comAutor = PdfInfoUpdate::withAuthor(r.bytes, QStringLiteral("VENDRIX"))) {
      r.bytes = *comAutor;
      r.comAutor = true;
    }
    return r;
  });
}

// Order identifiers are digits (a local one or a range number); anything that could name
// another folder or file is refused rather than cleaned into a different order's name.
bool idSeguroParaArquivo(const QString& id) {
  static const QRegularExpression seguro(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
  return seguro.match(id).hasMatch();
}

using Resultado = Documento::Resultado;

// Logged with its detail; the representative reads `mensagem`.
Resultado falha(const QString& id, const QString& motivo, const QString& mensagem) {
  DiagnosticLog::line(QStringLiteral("Falha ao gerar o PDF do pedido ") + id, motivo);
  return Resultado{Resultado::Tipo::falha, {}, mensagem};
}

Resultado naoGerado(const QString& id, const QString& motivo) {
  return falha(id, motivo, QStringLiteral("Não foi possível gerar o PDF do pedido: ") + motivo);
}

Resultado naoGravado(const QString& id, const PdfFiles::Gravacao& g) {
  if (g.caminho.isEmpty())
    return falha(id, QStringLiteral("pasta não encontrada"),
                 QStringLiteral("Não foi possível gravar o PDF do pedido: a pasta de destino não "
                                "foi encontrada."));
  return falha(id, g.caminho,
               QStringLiteral("Não foi possível gravar o PDF do pedido na pasta %1.")
                   .arg(QDir::toNativeSeparators(QFileInfo(g.caminho).path())));
}

}  // namespace

Documento::Documento(PdfFiles::Opener abrir) : abrir_(std::move(abrir)) {}

QString Documento::nomeArquivo(const QString& id) {
  return QStringLiteral("orcamento_") + id + QStringLiteral(".pdf");
}

QCoro::Task<Documento::Resultado> Documento::generatedPdfTable(bool isDownload,
                                                               const QList<QVariantMap>& items,
                                                               const QVariantMap& pedido,
                                                               const QString& prazo,
                                                               double despesasFixas) {
  // Everything taken from the arguments and from `this` before the first suspension: neither
  // needs to outlive the call's start.
  const PdfFiles::Opener abrir =
      abrir_ ? abrir_ : PdfFiles::Opener([](const QUrl& url) { return Engine::abrir(url); });
  const QString id = pedido.value(QStringLiteral("id")).toString();
  try {
    if (!idSeguroParaArquivo(id))
      co_return naoGerado(id, QStringLiteral("o número do pedido não serve de nome de arquivo"));
    QString logotipo;
    try {
      logotipo = Util::AUTH().logotipo.value_or(QString());
    } catch (const std::exception&) {
      // An unreadable stored session has no logo to give; the document goes without.
    }
    QString erro;
    std::optional<OrcamentoConteudo> conteudo = OrcamentoConteudo::montar(
        items, pedido, prazo, despesasFixas, logotipo, Clock::now(), &erro);
    if (!conteudo) co_return naoGerado(id, erro);

    QFuture<Renderizado> future = renderizarAsync(std::move(*conteudo));
    const Renderizado pdf = co_await future;
    if (pdf.bytes.isEmpty())
      co_return naoGerado(id, QStringLiteral("o gerador de PDF não iniciou"));
    if (!pdf.comAutor)
      DiagnosticLog::line(QStringLiteral("PDF do pedido ") + id + QStringLiteral(" sem autor"));

    const QString nome = nomeArquivo(id);
    if (!isDownload) {
      const PdfFiles::Gravacao g = PdfFiles::saveAndLaunchFile(pdf.bytes, nome, abrir);
      if (!g.gravado) co_return naoGravado(id, g);
      if (g.aberto) co_return Resultado{Resultado::Tipo::aberto, g.caminho, {}};
      // Written but not shown (no program for PDF files): the representative must know where.
      co_return Resultado{Resultado::Tipo::naoAberto, g.caminho,
                          QStringLiteral("Nenhum programa abriu o PDF do pedido. O arquivo foi "
                                         "salvo em %1.")
                              .arg(QDir::toNativeSeparators(g.caminho))};
    }
    const QString pasta = Paths::appData();
    if (pasta.isEmpty()) {
      DiagnosticLog::line(QStringLiteral("ERROR DOWNLOAD"));
      co_return naoGravado(id, PdfFiles::Gravacao{});
    }
    const PdfFiles::Gravacao g = PdfFiles::save(pdf.bytes, pasta, nome);
    if (!g.gravado) co_return naoGravado(id, g);
    co_return Resultado{Resultado::Tipo::baixado, g.caminho, {}};
  } catch (const std::exception& e) {
    co_return naoGerado(id, QString::fromUtf8(e.what()));
  } catch (...) {
    co_return naoGerado(id, QStringLiteral("falha desconhecida"));
  }
}
