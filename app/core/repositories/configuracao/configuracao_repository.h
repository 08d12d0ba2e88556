#pragma once

#include <qcoro/qcorotask.h>

#include <QVariantMap>

// The settings screen's local data.
class ConfiguracaoRepository {
 public:
  virtual ~ConfiguracaoRepository() = default;

  // The first FAIXAS row as {inicio, fim}, or an empty map when there is none. Throws
  // DatabaseException when the database cannot be read.
  virtual QCoro::Task<QVariantMap> findFaixa() = 0;
};
