#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>
#include <QVariantMap>

// The settings screen's local data. Every operation throws DatabaseException when the database
// cannot be read.
class ConfiguracaoRepository {
 public:
  virtual ~ConfiguracaoRepository() = default;

  // The first row of PARAMETR, or an empty map when there is none.
  virtual QCoro::Task<QVariantMap> findConfiguracao() = 0;
  // The first FAIXAS row as {inicio, fim}, or an empty map when there is none.
  virtual QCoro::Task<QVariantMap> findFaixa() = 0;
  // The distinct product codes, in the database's order (the photos to download).
  virtual QCoro::Task<QStringList> findCodigosProdutos() = 0;
  // How many orders of the open file are not sent (envio "A", not removed).
  virtual QCoro::Task<int> contarNaoEnviados() = 0;
};
