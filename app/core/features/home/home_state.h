#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "model/base_status_model.h"
#include "state/match.h"

// Unsent orders of the session's representative in another database file of this machine
// (one named after another e-mail of the same representative, local/bancos_locais.h).
struct PedidosEmOutroBanco {
  QString email;    // the e-mail that names the file
  QString arquivo;  // the file's full path
  int pendentes = 0;
  bool operator==(const PedidosEmOutroBanco&) const = default;
};

#define HOME_STATUS_VALUES(X) X(initial) X(loading) X(sync) X(loaded) X(error)
VENDRIX_STATUS(HomeStatus, HOME_STATUS_VALUES)

struct HomeState {
  HomeStatus status = HomeStatus::initial;
  std::optional<QString> errorMessage;
  QList<BaseStatusModel> listImport;  // the import's progress lines
  bool finalizou = false;             // the last import has ended (either way)
  // A standing notice on the menu: why this session has no local database and no import.
  std::optional<QString> aviso;
  // Where the representative's unsent orders are that this file does not show (found at start).
  QList<PedidosEmOutroBanco> outrosBancos;

  struct Changes {
    std::optional<HomeStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QList<BaseStatusModel>> listImport;
    std::optional<bool> finalizou;
    std::optional<QString> aviso;
    std::optional<QList<PedidosEmOutroBanco>> outrosBancos;
  };
  HomeState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.errorMessage ? c.errorMessage : errorMessage,
            c.listImport.value_or(listImport), c.finalizou.value_or(finalizou),
            c.aviso ? c.aviso : aviso, c.outrosBancos.value_or(outrosBancos)};
  }
  auto props() const {
    return std::tie(status, errorMessage, listImport, finalizou, aviso, outrosBancos);
  }
  bool operator==(const HomeState& o) const { return props() == o.props(); }
};
