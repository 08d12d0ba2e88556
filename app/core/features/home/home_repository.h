#pragma once

#include <qcoro/qcorotask.h>

#include "local/import_payload.h"

// Server side of the home screen: the data import payload.
class HomeRepository {
 public:
  virtual ~HomeRepository() = default;

  // POST get_json_dados.php with the session's company and representative. Throws
  // RepositoryException: an empty message when either is missing (nothing is sent), "Erro ao
  // buscar dados" for any other failure (time-outs, an answer too large or too slow, an answer
  // that is not a JSON object of texts).
  virtual QCoro::Task<ImportPayload> findAllData() = 0;
};
