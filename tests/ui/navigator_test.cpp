#include "framework/navigator.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "application_binding.h"
#include "features/home/home_state.h"
#include "framework/banner.h"
#include "framework/base_state.h"
#include "framework/loader.h"
#include "framework/messages.h"
#include "rest_cliente/api_client.h"
#include "support/gtest_qtest.h"
#include "support/ui_fixture.h"

namespace {

// A controller holding what the root shares with every screen, as repositories hold the client.
class ProbeController : public Controller<HomeState> {
 public:
  explicit ProbeController(std::shared_ptr<ApiClient> client)
      : Controller<HomeState>(HomeState{}), client(std::move(client)) {}
  void publish(const HomeState::Changes& c) { emitState(state().copyWith(c)); }
  std::shared_ptr<ApiClient> client;
};

// A screen written as the application's are: the common listener rule, a rebuild condition and
// a body that shows the record. With `covered`, an opaque body fills the whole screen.
class ProbePage : public BaseState<ProbeController> {
 public:
  ProbePage(ProbeController* controller, bool covered) : BaseState(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body_ = new QLabel(this);
    if (covered) {
      body_->setAutoFillBackground(true);
      body_->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    layout->addWidget(body_);
    consume([this](const HomeState& s) { listener(s); },
            [](const HomeState& s) {
              return matchAny<bool>(s.status, {.any = [] { return false; },
                                               .initial = [] { return true; },
                                               .loaded = [] { return true; },
                                               .error = [] { return true; }});
            },
            [this](const HomeState& s) {
              ++builds;
              body_->setText(toString(s.status));
            });
  }

  int readyCount = 0;
  int topAgainCount = 0;
  int heard = 0;
  int builds = 0;
  QString body() const { return body_->text(); }

 protected:
  void onReady() override { ++readyCount; }
  void onTopAgain() override { ++topAgainCount; }

 private:
  void listener(const HomeState& s) {
    ++heard;
    matchAny<void>(s.status, {.any = [this] { hideLoader(); },
                              .loading = [this] { showLoader(); },
                              .error =
                                  [this, s] {
                                    hideLoader();
                                    showError(s.errorMessage.value_or(QString()));
                                  }});
  }
  QLabel* body_;
};

struct Visits {
  int builds = 0;
  QList<QVariant> arguments;
  QList<QPointer<ProbeController>> controllers;
};

using Result = std::shared_ptr<std::optional<QVariant>>;

QCoro::Task<> awaitPush(Navigator* nav, QString route, QVariant args, bool prevent, Result out) {
  const QVariant result = co_await nav->push(route, args, prevent);
  *out = result;
}

// Opens a route as a screen does and keeps what the route answers when it leaves the stack.
Result open(Navigator* nav, const QString& route, const QVariant& args = {}, bool prevent = true) {
  auto out = std::make_shared<std::optional<QVariant>>();
  awaitPush(nav, route, args, prevent, out);  // runs until the route is on screen
  return out;
}

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUi();
    window_ = std::make_unique<QWidget>();
    window_->resize(640, 480);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    nav_ = new Navigator(&binding_, window_.get());
    nav_->setTransitionMs(0);
    layout->addWidget(nav_);
    nav_->setRoutes({
        {"/probe", [this](const RouteContext& c) { return probe(c, false); }},
        {"/covered", [this](const RouteContext& c) { return probe(c, true); }},
        {"/plain",
         [this](const RouteContext& c) -> QWidget* {
           ++plain_.builds;
           plain_.arguments << c.arguments;
           return new QWidget;
         }},
    });
  }

  void TearDown() override {
    if (Banner* b = Messages::current()) delete b;
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QWidget* probe(const RouteContext& c, bool covered) {
    ++probe_.builds;
    probe_.arguments << c.arguments;
    auto* controller = new ProbeController(c.binding->apiClient());
    probe_.controllers << controller;
    return new ProbePage(controller, covered);
  }

  void showWindow() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  ProbePage* current() const { return dynamic_cast<ProbePage*>(nav_->currentPage()); }

  int visibleLoaders() const {
    int n = 0;
    for (QWidget* w : window_->findChildren<QWidget*>(QStringLiteral("loader")))
      if (w->isVisible()) ++n;
    return n;
  }

  ApplicationBinding binding_;
  std::unique_ptr<QWidget> window_;
  Navigator* nav_ = nullptr;
  Visits probe_;
  Visits plain_;
};

TEST_F(NavigatorTest, EachVisitBuildsItsOwnScreenAndController) {
  showWindow();
  open(nav_, "/probe", {}, false);
  QPointer<ProbePage> first = current();
  open(nav_, "/probe", {}, false);
  QPointer<ProbePage> second = current();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(probe_.builds, 2);
  EXPECT_EQ(nav_->depth(), 2);
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(Navigator::of(second), nav_);

  // Two independent controllers, each owned by its screen, both with the root's client.
  EXPECT_NE(&first->controller(), &second->controller());
  EXPECT_EQ(second->controller().parent(), second.data());
  EXPECT_EQ(first->controller().client, binding_.apiClient());
  EXPECT_EQ(second->controller().client, binding_.apiClient());
  second->controller().publish({.status = HomeStatus::loaded});
  EXPECT_EQ(first->controller().state().status, HomeStatus::initial);

  // Leaving a screen discards its controller; the one below is untouched.
  nav_->pop();
  EXPECT_EQ(nav_->currentPage(), first);
  EXPECT_TRUE(first->isVisible());
  QTRY_VERIFY(!second);
  ASSERT_EQ(probe_.controllers.size(), 2);
  EXPECT_TRUE(probe_.controllers[1].isNull());
  EXPECT_FALSE(probe_.controllers[0].isNull());
}

TEST_F(NavigatorTest, DuplicatePreventionIgnoresTheRouteOnTop) {
  showWindow();
  open(nav_, "/probe");
  const Result duplicate = open(nav_, "/probe");
  EXPECT_EQ(probe_.builds, 1);
  EXPECT_EQ(nav_->depth(), 1);
  // The ignored push answers at once, with nothing.
  ASSERT_TRUE(duplicate->has_value());
  EXPECT_FALSE((*duplicate)->isValid());

  open(nav_, "/plain");
  open(nav_, "/probe");  // not on top: opens
  open(nav_, "/probe", {}, false);
  EXPECT_EQ(probe_.builds, 3);
  EXPECT_EQ(nav_->routeNames(), (QStringList{"/probe", "/plain", "/probe", "/probe"}));

  // A route nobody knows changes nothing and answers at once.
  const Result unknown = open(nav_, "/nenhuma");
  EXPECT_EQ(nav_->depth(), 4);
  ASSERT_TRUE(unknown->has_value());
  nav_->replaceAll("/nenhuma");
  EXPECT_EQ(nav_->depth(), 4);
}

TEST_F(NavigatorTest, PopAnswersTheOpenerAndArgumentsFollowTheStack) {
  showWindow();
  const QVariantMap fromMenu{{"id", 0}};
  const QVariantMap fromOrder{{"id", 7}, {"ST", "1"}};
  const Result first = open(nav_, "/probe", fromMenu);
  EXPECT_EQ(nav_->arguments(), QVariant(fromMenu));
  const Result second = open(nav_, "/plain", fromOrder);
  EXPECT_EQ(nav_->arguments().toMap().value("id").toInt(), 7);
  EXPECT_EQ(plain_.arguments, (QList<QVariant>{fromOrder}));
  EXPECT_EQ(nav_->currentRoute(), QStringLiteral("/plain"));

  QCoreApplication::processEvents();
  EXPECT_FALSE(second->has_value());
  nav_->pop(true);
  QTRY_VERIFY(second->has_value());
  EXPECT_EQ(**second, QVariant(true));
  EXPECT_EQ(nav_->currentRoute(), QStringLiteral("/probe"));
  EXPECT_EQ(nav_->arguments(), QVariant(fromMenu));

  // The last screen stays: nothing to go back to.
  QWidget* last = nav_->currentPage();
  EXPECT_FALSE(nav_->canPop());
  nav_->pop(QStringLiteral("x"));
  EXPECT_EQ(nav_->depth(), 1);
  EXPECT_EQ(nav_->currentPage(), last);
  QCoreApplication::processEvents();
  EXPECT_FALSE(first->has_value());
}

TEST_F(NavigatorTest, ReplaceAllLeavesNoWayBackAndAnswersTheDroppedOpeners) {
  showWindow();
  QList<Result> openers;
  QList<QPointer<QWidget>> pages;
  openers << open(nav_, "/probe");
  pages << nav_->currentPage();
  openers << open(nav_, "/plain");
  pages << nav_->currentPage();
  openers << open(nav_, "/probe", {}, false);
  pages << nav_->currentPage();
  QSignalSpy changed(nav_, &Navigator::routeChanged);

  nav_->replaceAll("/plain", QStringLiteral("depois"));
  EXPECT_EQ(nav_->depth(), 1);
  EXPECT_FALSE(nav_->canPop());
  EXPECT_EQ(nav_->routeNames(), QStringList{"/plain"});
  EXPECT_EQ(nav_->arguments(), QVariant(QStringLiteral("depois")));
  EXPECT_EQ(changed.count(), 1);
  QWidget* now = nav_->currentPage();
  EXPECT_TRUE(now->isVisible());

  for (const Result& r : openers) {
    QTRY_VERIFY(r->has_value());
    EXPECT_FALSE((*r)->isValid());
  }
  for (const auto& p : pages) QTRY_VERIFY(!p);
  for (const auto& c : probe_.controllers) EXPECT_TRUE(c.isNull());

  nav_->pop(1);
  EXPECT_EQ(nav_->depth(), 1);
  EXPECT_EQ(nav_->currentPage(), now);
}

TEST_F(NavigatorTest, OnReadyRunsOnceAfterTheScreenIsDrawn) {
  nav_->setTransitionMs(250);  // with the fade-in, as the application runs
  open(nav_, "/probe");
  ProbePage* page = current();
  ASSERT_NE(page, nullptr);
  QSignalSpy readied(page, &BasePage::readied);
  QCoreApplication::processEvents();
  EXPECT_EQ(page->readyCount, 0);  // not on screen yet
  EXPECT_FALSE(page->ready());

  showWindow();
  QTRY_COMPARE(readied.count(), 1);
  EXPECT_EQ(page->readyCount, 1);
  EXPECT_TRUE(page->ready());
  page->repaint();
  window_->resize(700, 500);
  page->hide();
  page->show();
  page->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(page->readyCount, 1);

  // A screen whose body covers all of it with opaque widgets is ready too, with the fade-in
  // and without it.
  for (int fadeMs : {250, 0}) {
    nav_->setTransitionMs(fadeMs);
    open(nav_, "/covered", {}, false);
    ProbePage* covered = current();
    ASSERT_NE(covered, page);
    QTRY_COMPARE(covered->readyCount, 1);
  }
}

TEST_F(NavigatorTest, AScreenBackOnTopIsToldOnceWhoeverOpenedTheScreensAboveIt) {
  showWindow();
  open(nav_, "/probe");
  QPointer<ProbePage> page = current();
  ASSERT_TRUE(page);
  QTRY_VERIFY(page->ready());
  QSignalSpy topped(page.data(), &BasePage::toppedAgain);

  // Pushed by someone else (the screen itself never asked), then gone: told once, after the
  // opener of the screen above has resumed.
  const Result above = open(nav_, "/plain");
  nav_->pop(QStringLiteral("feito"));
  EXPECT_EQ(page->topAgainCount, 0);
  QTRY_COMPARE(page->topAgainCount, 1);
  EXPECT_TRUE(above->has_value());
  EXPECT_EQ(topped.count(), 1);

  // Two screens above, both leaving in one go: told once.
  open(nav_, "/plain");
  open(nav_, "/plain", {}, false);
  nav_->pop();
  nav_->pop();
  QTRY_COMPARE(page->topAgainCount, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(page->topAgainCount, 2);

  // A screen that leaves and at once puts another in its place (the customer detail opening
  // the editor): the screen under it was never really back, and is told only when that other
  // one leaves.
  open(nav_, "/plain");
  nav_->pop();
  open(nav_, "/plain");
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(page->topAgainCount, 2);
  nav_->pop();
  QTRY_COMPARE(page->topAgainCount, 3);

  // Replacing the whole stack is no return.
  nav_->replaceAll("/probe");
  QPointer<ProbePage> fresh = current();
  QCoreApplication::processEvents();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->topAgainCount, 0);
  QTRY_VERIFY(!page);
}

TEST_F(NavigatorTest, LoaderIsPairedThroughTheScreensFlag) {
  showWindow();
  open(nav_, "/probe");
  ProbePage* page = current();
  page->showLoader();
  page->showLoader();
  EXPECT_TRUE(page->loaderOpen());
  EXPECT_EQ(visibleLoaders(), 1);
  EXPECT_NE(Loader::overlayOf(page), nullptr);
  page->hideLoader();
  EXPECT_FALSE(page->loaderOpen());
  EXPECT_EQ(visibleLoaders(), 0);
  EXPECT_EQ(Loader::overlayOf(page), nullptr);
  page->hideLoader();
  EXPECT_FALSE(page->loaderOpen());

  // A screen that leaves with its loader open takes it along.
  open(nav_, "/probe", {}, false);
  current()->showLoader();
  QPointer<QWidget> overlay = Loader::overlayOf(current());
  ASSERT_TRUE(overlay);
  nav_->pop();
  QTRY_VERIFY(!overlay);
  EXPECT_EQ(visibleLoaders(), 0);
}

TEST_F(NavigatorTest, CommonListenerRuleDrivesLoaderBannerAndBody) {
  showWindow();
  open(nav_, "/probe");
  ProbePage* page = current();
  ProbeController& c = page->controller();
  EXPECT_EQ(page->builds, 1);  // built once from the initial record
  EXPECT_EQ(page->body(), QStringLiteral("HomeStatus.initial"));

  c.publish({.status = HomeStatus::loading});
  c.publish({.status = HomeStatus::loading});
  EXPECT_EQ(page->heard, 1);
  EXPECT_EQ(visibleLoaders(), 1);
  EXPECT_EQ(page->builds, 1);  // the body stays under the loader

  c.publish({.status = HomeStatus::error, .errorMessage = QStringLiteral("Sem conexão")});
  EXPECT_FALSE(page->loaderOpen());
  EXPECT_EQ(visibleLoaders(), 0);
  ASSERT_NE(Messages::current(), nullptr);
  EXPECT_EQ(Messages::current()->text(), QStringLiteral("Sem conexão"));
  EXPECT_EQ(page->body(), QStringLiteral("HomeStatus.error"));

  // The same error again is not a new record: the banner the user closed does not come back.
  delete Messages::current();
  c.publish({.status = HomeStatus::error, .errorMessage = QStringLiteral("Sem conexão")});
  EXPECT_EQ(page->heard, 2);
  EXPECT_EQ(Messages::current(), nullptr);

  c.publish({.status = HomeStatus::loading});
  EXPECT_EQ(visibleLoaders(), 1);
  EXPECT_EQ(page->body(), QStringLiteral("HomeStatus.error"));
  c.publish({.status = HomeStatus::loaded});
  EXPECT_EQ(visibleLoaders(), 0);
  EXPECT_EQ(page->body(), QStringLiteral("HomeStatus.loaded"));
  EXPECT_EQ(page->heard, 4);
}

}  // namespace
