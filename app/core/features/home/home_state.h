#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "model/base_status_model.h"
#include "state/match.h"

#define HOME_STATUS_VALUES(X) X(initial) X(loading) X(sync) X(loaded) X(error)
VENDRIX_STATUS(HomeStatus, HOME_STATUS_VALUES)

struct HomeState {
  HomeStatus status = HomeStatus::initial;
  std::optional<QString> errorMessage;
  QList<BaseStatusModel> listImport;  // the import's progress lines
  bool finalizou = false;             // the last import has ended (either way)
  // A standing notice on the menu: why this session has no local database and no import.
  std::optional<QString> aviso;

  struct Changes {
    std::optional<HomeStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QList<BaseStatusModel>> listImport;
    std::optional<bool> finalizou;
    std::optional<QString> aviso;
  };
  HomeState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.errorMessage ? c.errorMessage : errorMessage,
            c.listImport.value_or(listImport), c.finalizou.value_or(finalizou),
            c.aviso ? c.aviso : aviso};
  }
  auto props() const { return std::tie(status, errorMessage, listImport, finalizou, aviso); }
  bool operator==(const HomeState& o) const { return props() == o.props(); }
};
