#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/home/home_state.h"
#include "repositories/home/home_repository.h"
#include "state/controller.h"

// The home screen's controller: the data import and the way back to the menu.
class HomeController : public Controller<HomeState> {
  Q_OBJECT
 public:
  explicit HomeController(std::shared_ptr<HomeRepository> repository, QObject* parent = nullptr);

  // The data import: fetches the payload and replaces the imported tables with it, all tables
  // in one transaction (a failure anywhere leaves every table as it was). Publishes the progress
  // per table, alternating `loading` and `sync`; ends with `finalizou` true in every case.
  QCoro::Task<void> findAllData();
  // Back to the menu after the import panel.
  void voltarHomeSync();

 private:
  void publicar(HomeStatus status);

  std::shared_ptr<HomeRepository> repository_;
  QList<BaseStatusModel> lista_;
};
