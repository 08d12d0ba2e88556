#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "pdf/pdf_files.h"

// The order document (the quote handed to the customer), rendered as a PDF and either shown in
// the system's viewer or kept as a download.
class Documento {
 public:
  // `abrir` hands the written file to the system's viewer; by default the host's opener
  // (Engine::abrir). Tests give their own.
  explicit Documento(PdfFiles::Opener abrir = {});

  // How a document ended, with what the representative is told when it did not do what was
  // asked.
  struct Resultado {
    enum class Tipo {
      aberto,     // written to the Downloads folder and handed to the viewer
      naoAberto,  // written, but no viewer took it: `mensagem` says where it is
      baixado,    // kept in the application's data folder (`caminho`)
      falha,      // nothing written (or an older copy left as it was): `mensagem` says why
    };
    Tipo tipo = Tipo::falha;
    QString caminho;
    QString mensagem;
    bool operator==(const Resultado&) const = default;
  };

  // Renders the order and delivers it as "orcamento_<id>.pdf":
  // - isDownload false: written to the Downloads folder (replacing a file of that name) and
  //   opened in the viewer;
  // - isDownload true: kept in the application's data folder, replacing the copy of an earlier
  //   download (written whole before it takes the old one's place).
  // `items` are the order's item rows as the editor loaded them (`codigo`, `nome`, `qtde`,
  // `valor`), `pedido` the order row (`id`, `datapedido`, `nome`, `ST`), `prazo` the chosen
  // payment term's `desc` (may be empty), `despesasFixas` the session's fixed expenses. The logo
  // is the session's `logotipo`. Layout and painting run on a worker thread; the files are
  // written on the caller's. Every failure (an unreadable code, quantity, price or date, no
  // folder, a write error) is logged and answered as `falha` with its Portuguese text; nothing
  // throws.
  QCoro::Task<Resultado> generatedPdfTable(bool isDownload, const QList<QVariantMap>& items,
                                           const QVariantMap& pedido, const QString& prazo,
                                           double despesasFixas);

  // "orcamento_" + id + ".pdf".
  static QString nomeArquivo(const QString& id);

 private:
  PdfFiles::Opener abrir_;
};
