#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

#include "features/venda/venda_state.h"
#include "features/venda/vendas_repository.h"
#include "state/controller.h"

// The sales screen's controller.
class VendaController : public Controller<VendaState> {
  Q_OBJECT
 public:
  explicit VendaController(std::shared_ptr<VendasRepository> repository, QObject* parent = nullptr);

  // `loading`, then `loaded` with every summary line; "Erro ao buscar os resumos" on failure.
  // `search` does not narrow the lines: the summary is shown whole.
  QCoro::Task<void> findResumosVenda(QString search = {});

 private:
  std::shared_ptr<VendasRepository> repository_;
};
