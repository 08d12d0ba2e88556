/*
 * Tests the state framework with GoogleTest and Qt's signal spies. A controller must emit
 * stateChanged for its first record and afterwards only for records that differ from the current
 * one. A record's copyWith must merge the given fields over the kept ones. matchAny must dispatch
 * a status to its own handler or to `any`. ApplicationBinding must hand out the same shared
 * objects on every call, and SearchDebouncer must let through only the last, changed text of a
 * burst. ProbeState and ProbeController are a minimal record and controller, so the publishing
 * rule is checked apart from any screen.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "application_binding.h"
#include "features/home/home_state.h"
#include "features/login/login_state.h"
#include "state/controller.h"
#include "state/search_debouncer.h"
#include "support/gtest_qtest.h"

namespace {

// A record shaped like every screen's: a status, an optional message and a list of data.
struct ProbeState {
  HomeStatus status = HomeStatus::initial;
  std::optional<QString> errorMessage;
  QList<int> items;

  // Each field left empty means "not given", so copyWith keeps the current value for it.
  struct Changes {
    std::optional<HomeStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QList<int>> items;
  };
  ProbeState copyWith(const Changes& c) const {
    // Status and items use value_or, but the message is taken from the changes only when they hold
    // one. For example, a current "Falha" with empty changes stays "Falha", so this copyWith can
    // never clear the message back to nullopt.
    return {c.status.value_or(status), c.errorMessage ? c.errorMessage : errorMessage,
            c.items.value_or(items)};
  }
  // Ties the three fields by reference so that operator== compares them as a tuple, comparing the
  // QList element by element.
  auto props() const { return std::tie(status, errorMessage, items); }
  bool operator==(const ProbeState& o) const { return props() == o.props(); }
};

class ProbeController : public Controller<ProbeState> {
 public:
  ProbeController() : Controller<ProbeState>(ProbeState{}) {}
  // Builds the next record from the current state() plus the changes and passes it to emitState,
  // which the tests below expect to drop records equal to the current one.
  void publish(const ProbeState::Changes& c) { emitState(state().copyWith(c)); }
};

// ---- controller ----------------------------------------------------------------------------

TEST(ControllerTest, FirstRecordIsPublishedEvenWhenEqualToTheInitialOne) {
  ProbeController c;
  QSignalSpy spy(&c, &ControllerBase::stateChanged);
  // publish({}) yields a record equal to the initial ProbeState, yet this first emission is still
  // counted. The identical second one is dropped.
  c.publish({});
  EXPECT_EQ(spy.count(), 1);
  c.publish({});
  EXPECT_EQ(spy.count(), 1);
}

TEST(ControllerTest, RecordEqualToTheCurrentOneIsNotPublished) {
  ProbeController c;
  QSignalSpy spy(&c, &ControllerBase::stateChanged);
  QList<HomeStatus> seen;
  // Reads state() inside the slot, so `seen` also checks that state() already holds the new record
  // when stateChanged fires.
  QObject::connect(&c, &ControllerBase::stateChanged, [&] { seen << c.state().status; });

  c.publish({.status = HomeStatus::loading});
  c.publish({.status = HomeStatus::loading});
  EXPECT_EQ(spy.count(), 1);

  c.publish({.status = HomeStatus::error, .errorMessage = QStringLiteral("Falha")});
  c.publish({.status = HomeStatus::error, .errorMessage = QStringLiteral("Falha")});
  EXPECT_EQ(spy.count(), 2);
  c.publish({.status = HomeStatus::error, .errorMessage = QStringLiteral("Outra falha")});
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(c.state().errorMessage, QStringLiteral("Outra falha"));

  // Lists are compared element by element.
  c.publish({.status = HomeStatus::loaded, .items = QList<int>{1, 2}});
  // Status is not given here, so it stays loaded and the items are equal. The record matches the
  // current one and the count stays at 4.
  c.publish({.items = QList<int>{1, 2}});
  EXPECT_EQ(spy.count(), 4);
  c.publish({.items = QList<int>{1, 3}});
  EXPECT_EQ(spy.count(), 5);

  // The same error after another status is a new record for the screen.
  c.publish({.status = HomeStatus::loading});
  c.publish({.status = HomeStatus::error, .errorMessage = QStringLiteral("Outra falha")});
  // Loading emits (count 6). The repeated error then differs from the current loading record, so
  // it emits again (count 7) even though it equals an older record.
  EXPECT_EQ(spy.count(), 7);
  // One entry per emission, in order, seven in all.
  EXPECT_EQ(seen, (QList<HomeStatus>{HomeStatus::loading, HomeStatus::error, HomeStatus::error,
                                     HomeStatus::loaded, HomeStatus::loaded, HomeStatus::loading,
                                     HomeStatus::error}));
}

// ---- records -------------------------------------------------------------------------------

TEST(StateRecordTest, CopyWithKeepsWhatIsNotGivenAndCannotClearTheMessage) {
  const LoginState failed =
      LoginState{}.copyWith({.status = LoginStatus::loginError, .errorMessage = "Senha inválida"});
  const LoginState again = failed.copyWith({.status = LoginStatus::login});
  EXPECT_EQ(again.status, LoginStatus::login);
  EXPECT_EQ(again.errorMessage, QStringLiteral("Senha inválida"));
  // nullopt in the changes means "not given", so the old message survives.
  EXPECT_EQ(again.copyWith({.errorMessage = std::nullopt}).errorMessage,
            QStringLiteral("Senha inválida"));
  // An empty QString is a value, so it replaces the message.
  EXPECT_EQ(again.copyWith({.errorMessage = QString()}).errorMessage, QString());

  HomeState home;
  home =
      home.copyWith({.listImport = QList<BaseStatusModel>{{"Clientes", true}}, .finalizou = true});
  const HomeState next = home.copyWith({.status = HomeStatus::sync});
  EXPECT_EQ(next.listImport, (QList<BaseStatusModel>{{"Clientes", true}}));
  EXPECT_TRUE(next.finalizou);
  // A given value replaces the old one even when it is false or empty.
  const HomeState reset =
      next.copyWith({.listImport = QList<BaseStatusModel>{}, .finalizou = false});
  EXPECT_TRUE(reset.listImport.isEmpty());
  EXPECT_FALSE(reset.finalizou);
  EXPECT_EQ(reset.status, HomeStatus::sync);

  EXPECT_EQ(next, home.copyWith({.status = HomeStatus::sync}));
  EXPECT_FALSE(next == home);
  // An entry that differs only in its second value makes the records unequal, so the list is
  // compared entry by entry.
  EXPECT_FALSE(next == next.copyWith({.listImport = QList<BaseStatusModel>{{"Clientes", false}}}));
}

// ---- matchAny and the text form ------------------------------------------------------------

template <class S, template <class> class M>
struct MatchCase {
  S status;
  QString text;
  // Pointers to the match struct's member named after this status, one for each handler result
  // type, so checkMatch can set any case's handler generically.
  MatchHandler<int> M<int>::*asInt;
  MatchHandler<void> M<void>::*asVoid;
  MatchHandler<bool> M<bool>::*asBool;
};
// For example, MATCH_CASE(Login, initial) yields LoginStatus::initial, the expected text
// "LoginStatus.initial" and the initial member of LoginStatusMatch<int>, <void> and <bool>.
#define MATCH_CASE(E, v)                                                    \
  {                                                                         \
    E##Status::v, QStringLiteral(#E "Status." #v), &E##StatusMatch<int>::v, \
        &E##StatusMatch<void>::v, &E##StatusMatch<bool>::v                  \
  }

template <class S, template <class> class M>
void checkMatch(const std::vector<MatchCase<S, M>>& cases) {
  const int n = static_cast<int>(cases.size());
  for (int i = 0; i < n; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(toString(c.status), c.text);

    // Every handler given: the value's own runs.
    M<int> all;
    all.any = [] { return -1; };
    // Each handler returns its own index j, so case i must answer i. A -1 would show that `any`
    // was taken instead.
    for (int j = 0; j < n; ++j) all.*(cases[j].asInt) = [j] { return j; };
    EXPECT_EQ(matchAny(c.status, all), i);
    // Only `any`: it answers.
    M<int> onlyAny;
    onlyAny.any = [] { return -1; };
    EXPECT_EQ(matchAny(c.status, onlyAny), -1);

    // Handlers that return nothing: the value's own or `any`, never both.
    int own = 0, fallback = 0;
    M<void> react;
    react.any = [&] { ++fallback; };
    react.*(c.asVoid) = [&] { ++own; };
    // Runs every status through `react` once. Only the current case's status reaches its own
    // handler and the other n-1 reach `any`.
    for (int j = 0; j < n; ++j) matchAny(cases[j].status, react);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(fallback, n - 1);

    // Yes/no form, as a rebuild condition: only the listed value answers yes.
    M<bool> rebuild;
    rebuild.any = [] { return false; };
    rebuild.*(c.asBool) = [] { return true; };
    // The streamed j labels a failure with the index of the status being matched.
    for (int j = 0; j < n; ++j) EXPECT_EQ(matchAny(cases[j].status, rebuild), i == j) << j;
  }
}

TEST(MatchAnyTest, RunsTheValuesHandlerOrAny) {
  checkMatch<LoginStatus, LoginStatusMatch>({
      MATCH_CASE(Login, initial),
      MATCH_CASE(Login, login),
      MATCH_CASE(Login, success),
      MATCH_CASE(Login, error),
      MATCH_CASE(Login, loginError),
  });
  checkMatch<HomeStatus, HomeStatusMatch>({
      MATCH_CASE(Home, initial),
      MATCH_CASE(Home, loading),
      MATCH_CASE(Home, sync),
      MATCH_CASE(Home, loaded),
      MATCH_CASE(Home, error),
  });
}

// ---- root binding -----------------------------------------------------------------------

TEST(ApplicationBindingTest, SharedObjectsAreMadeOnceOnFirstUse) {
  ApplicationBinding binding;
  auto client = binding.apiClient();
  ASSERT_TRUE(client);
  // The handles compare equal across calls, so a second call returns the object made by the first
  // instead of a new one.
  EXPECT_EQ(binding.apiClient(), client);
  auto auth = binding.authRepository();
  ASSERT_TRUE(auth);
  EXPECT_EQ(binding.authRepository(), auth);
  // Every screen reaches the same client for the whole run.
  EXPECT_EQ(binding.apiClient(), client);
}

// ---- search texts --------------------------------------------------------------------------

constexpr int kQuietMs = 40;

TEST(SearchDebouncerTest, OnlyTheLastTextOfABurstPassesAfterTheQuietPeriod) {
  // No parent and a 40 ms quiet period. spy.wait() below waits up to QSignalSpy's default timeout
  // for the search signal.
  SearchDebouncer d(nullptr, kQuietMs);
  QSignalSpy spy(&d, &SearchDebouncer::search);
  d.add(QStringLiteral("a"));
  d.add(QStringLiteral("ab"));
  d.add(QStringLiteral("abc"));
  // add emits nothing synchronously, and all three texts arrive within one quiet period.
  EXPECT_EQ(spy.count(), 0);
  ASSERT_TRUE(spy.wait());
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("abc"));

  // Back to an earlier text is a change too.
  d.add(QStringLiteral("ab"));
  ASSERT_TRUE(spy.wait());
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("ab"));
}

TEST(SearchDebouncerTest, TextEqualToThePreviousOneIsDropped) {
  SearchDebouncer d(nullptr, kQuietMs);
  QSignalSpy spy(&d, &SearchDebouncer::search);
  d.add(QStringLiteral("arroz"));
  ASSERT_TRUE(spy.wait());
  ASSERT_EQ(spy.count(), 1);

  // The same text again, then a probe with a longer quiet period started after it: a second
  // "arroz" would come before the probe's text.
  d.add(QStringLiteral("arroz"));
  // The probe waits twice as long and starts after the repeated "arroz". By the time its "x"
  // arrives, a search for the repeat would already have fired, so a count of 1 shows that the
  // repeat was dropped.
  SearchDebouncer probe(nullptr, 2 * kQuietMs);
  QSignalSpy probeSpy(&probe, &SearchDebouncer::search);
  probe.add(QStringLiteral("x"));
  ASSERT_TRUE(probeSpy.wait());
  EXPECT_EQ(spy.count(), 1);

  d.add(QStringLiteral("feijão"));
  // QTRY_COMPARE keeps processing events until the count reaches 2 or its timeout passes.
  QTRY_COMPARE(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("feijão"));
}

}  // namespace
