#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "repositories/configuracao/configuracao_repository.h"

// The settings screen's range operations: show the representative's range, and set the next order
// number by hand (the override that numbering uses until the next data import). The settings
// controller owns one and passes how its state records are published.
class ConfiguracaoFaixa {
 public:
  struct Publicacao {
    std::function<void()> loading;
    std::function<void(const QVariantMap& faixa)> loaded;  // `faixa`: the FAIXAS row
    std::function<void(const QString&)> error;
  };

  ConfiguracaoFaixa(std::shared_ptr<ConfiguracaoRepository> repository, QObject* owner,
                    Publicacao publicacao);

  // `loading`, then `loaded` with the range row; "Erro ao buscar Faixa" on failure.
  QCoro::Task<void> findFaixa();
  // Writes `texto` under "mudarfaixa" and the range in force under "faixa" (inicio + " - " + fim);
  // `loaded` with the row; "Erro ao salvar Faixa Atual" on failure.
  QCoro::Task<void> mudarFaixa(QString texto);

 private:
  std::shared_ptr<ConfiguracaoRepository> repository_;
  QPointer<QObject> owner_;
  Publicacao pub_;
};
