#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/home/home_repository.h"
#include "features/home/home_state.h"
#include "state/controller.h"

// The home screen's controller: the start steps, the data import, the way back to the menu and
// the logout.
class HomeController : public Controller<HomeState> {
  Q_OBJECT
 public:
  explicit HomeController(std::shared_ptr<HomeRepository> repository, QObject* parent = nullptr);

  // The start steps once the screen is drawn: opens the representative's database (creating it
  // for a new one), writes the settings' defaults and, once a day per representative, starts
  // the data import (without waiting for it). Before the import it looks for the representative's
  // unsent orders in files of their other e-mails and publishes them (`outrosBancos`). A database
  // that cannot be opened ends the steps there: no defaults, no import. Completes when the steps
  // are done, not the import.
  QCoro::Task<void> iniciar();
  // The data import: fetches the payload and replaces the imported tables with it, all tables
  // in one transaction (a failure anywhere leaves every table as it was). Publishes the progress
  // per table, alternating `loading` and `sync`; ends with `finalizou` true in every case.
  QCoro::Task<void> findAllData();
  // Back to the menu after the import panel.
  void voltarHomeSync();
  // Logout: the stored session goes, and the database connection is dropped; a running import
  // is stopped and rolled back first. The screen then replaces the whole stack.
  void sair();

  // The notice of the home menu while the representative's unsent orders are in another file
  // (HomeState::outrosBancos); empty when there are none.
  static QString avisoOutrosBancos(const QList<PedidosEmOutroBanco>& outros);

 private:
  void publicar(HomeStatus status);
  void falharImportacao(const QString& message);

  std::shared_ptr<HomeRepository> repository_;
  QList<BaseStatusModel> lista_;
};
