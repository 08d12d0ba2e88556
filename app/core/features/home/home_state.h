#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "model/base_status_model.h"
#include "state/match.h"

enum class HomeStatus { initial, loading, sync, loaded, error };

inline QString toString(HomeStatus s) {
  static const char* names[] = {"initial", "loading", "sync", "loaded", "error"};
  return QStringLiteral("HomeStatus.") + QLatin1String(names[static_cast<int>(s)]);
}

template <class R>
struct HomeStatusMatch {
  MatchHandler<R> any;
  MatchHandler<R> initial, loading, sync, loaded, error;
};

template <class R>
R matchAny(HomeStatus s, const HomeStatusMatch<R>& m) {
  switch (s) {
    case HomeStatus::initial:
      return runMatch(m.initial, m.any);
    case HomeStatus::loading:
      return runMatch(m.loading, m.any);
    case HomeStatus::sync:
      return runMatch(m.sync, m.any);
    case HomeStatus::loaded:
      return runMatch(m.loaded, m.any);
    case HomeStatus::error:
      return runMatch(m.error, m.any);
  }
  return m.any();
}

struct HomeState {
  HomeStatus status = HomeStatus::initial;
  std::optional<QString> errorMessage;
  QList<BaseStatusModel> listImport;  // the import's progress lines
  bool finalizou = false;             // the last import has ended (either way)

  struct Changes {
    std::optional<HomeStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QList<BaseStatusModel>> listImport;
    std::optional<bool> finalizou;
  };
  HomeState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.errorMessage ? c.errorMessage : errorMessage,
            c.listImport.value_or(listImport), c.finalizou.value_or(finalizou)};
  }
  auto props() const { return std::tie(status, errorMessage, listImport, finalizou); }
  bool operator==(const HomeState& o) const { return props() == o.props(); }
};
