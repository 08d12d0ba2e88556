#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "features/home/home_state.h"
#include "local/import_payload.h"

// The home screen's data: the import payload from the server, and the range it brought.
class HomeRepository {
 public:
  virtual ~HomeRepository() = default;

  // POST get_json_dados.php with the session's company and representative. Throws
  // RepositoryException: an empty message when either is missing (nothing is sent), "Erro ao
  // buscar dados" for any other failure (time-outs, an answer too large or too slow, an answer
  // that is not a JSON object of texts).
  virtual QCoro::Task<ImportPayload> findAllData() = 0;
  // The range of order numbers of the imported FAIXAS, as the settings show it ("inicio - fim";
  // " - " when the table is empty).
  virtual QCoro::Task<QString> faixaImportada() = 0;
  // The session's representative's other files that hold orders not sent (envio "A", not
  // removed), and how many; files that cannot be read are left out (and logged).
  virtual QCoro::Task<QList<PedidosEmOutroBanco>> pedidosEmOutrosBancos() = 0;
};
