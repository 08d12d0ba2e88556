#include "pdf/documento.h"

#include <qcoro/qcorofuture.h>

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

void logarFalha(const QString& id, const QString& motivo) {
  DiagnosticLog::line(QStringLiteral("Falha ao gerar o PDF do pedido ") + id, motivo);
}

}  // namespace

Documento::Documento(PdfFiles::Opener abrir) : abrir_(std::move(abrir)) {}

QString Documento::nomeArquivo(const QString& id) {
  return QStringLiteral("orcamento_") + id + QStringLiteral(".pdf");
}

QCoro::Task<std::optional<bool>> Documento::generatedPdfTable(bool isDownload,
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
    if (!idSeguroParaArquivo(id)) {
      logarFalha(id, QStringLiteral("identificador impróprio para nome de arquivo"));
      co_return std::nullopt;
    }
    QString logotipo;
    try {
      logotipo = Util::AUTH().logotipo.value_or(QString());
    } catch (const std::exception&) {
      // An unreadable stored session has no logo to give; the document goes without.
    }
    QString erro;
    std::optional<OrcamentoConteudo> conteudo = OrcamentoConteudo::montar(
        items, pedido, prazo, despesasFixas, logotipo, Clock::now(), &erro);
    if (!conteudo) {
      logarFalha(id, erro);
      co_return std::nullopt;
    }

    QFuture<Renderizado> future = renderizarAsync(std::move(*conteudo));
    const Renderizado pdf = co_await future;
    if (pdf.bytes.isEmpty()) {
      logarFalha(id, QStringLiteral("o gerador de PDF não iniciou"));
      co_return std::nullopt;
    }
    if (!pdf.comAutor)
      DiagnosticLog::line(QStringLiteral("PDF do pedido ") + id + QStringLiteral(" sem autor"));

    const QString nome = nomeArquivo(id);
    if (!isDownload) {
      PdfFiles::saveAndLaunchFile(pdf.bytes, nome, abrir);
      co_return std::nullopt;
    }
    const QString pasta = Paths::appData();
    if (pasta.isEmpty()) {
      DiagnosticLog::line(QStringLiteral("ERROR DOWNLOAD"));
      co_return std::nullopt;
    }
    if (!PdfFiles::saveOnce(pdf.bytes, pasta, nome)) co_return std::nullopt;
    co_return true;
  } catch (const std::exception& e) {
    logarFalha(id, QString::fromUtf8(e.what()));
  } catch (...) {
    logarFalha(id, QString());
  }
  co_return std::nullopt;
}
