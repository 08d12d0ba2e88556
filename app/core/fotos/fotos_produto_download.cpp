/*
 * Fetches a list of product photos in order, one awaited download at a time. Each code runs
 * through the folder check, nomeArquivoFoto, caminhoRelativo and buscarFoto. The results are
 * tallied in one ResultadoBaixaFotos.
 */
#include "fotos/fotos_produto_download.h"

#include <QDir>

#include "fotos/fotos_produto.h"
#include "util/diagnostic_log.h"

namespace FotosProduto {

QCoro::Task<ResultadoBaixaFotos> baixarTodasFotos(QStringList codigos, ProgressoFotos progresso,
                                                  QPointer<CancelToken> cancel) {
  ResultadoBaixaFotos out;
  out.total = int(codigos.size());
  // A token that was given and later destroyed turns the QPointer null, and that stops the loop.
  // With no token at all, the loop is never cancelled.
  const bool hadToken = !cancel.isNull();
  for (int i = 0; i < out.total; ++i) {
    if (hadToken && (!cancel || cancel->isCancelled())) {
      out.cancelada = true;
      break;
    }
    // This count is set before the work, so a skipped or failed code is still counted.
    out.processadas = i + 1;
    try {
      if (progresso) progresso(i + 1, out.total);
      // The folder check repeats for every code, so a folder removed partway through is made
      // again.
      co_await verificarExistenciaEPasta();
      const std::optional<QString> nome = nomeArquivoFoto(codigos.at(i));
      if (!nome) {
        // One odd code must not cost the photos of every product after it.
        DiagnosticLog::line(QStringLiteral("Código de produto não numérico, foto não baixada"));
        continue;
      }
      const FotoBuscada foto = co_await buscarFoto(caminhoRelativo(*nome), cancel);
      if (!foto.caminho.isEmpty()) DiagnosticLog::line(QDir::toNativeSeparators(foto.caminho));
      if (foto.resultado == FotoDownloadResult::gravada) ++out.gravadas;
      if (foto.resultado == FotoDownloadResult::cancelada) {
        out.cancelada = true;
        break;
      }
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Erro ao baixar as fotos"), QString::fromUtf8(e.what()));
    } catch (...) {
      DiagnosticLog::line(QStringLiteral("Erro ao baixar as fotos"));
    }
  }
  co_return out;
}

}  // namespace FotosProduto
