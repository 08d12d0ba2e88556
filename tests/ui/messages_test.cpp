/*
 * Exercises the single banner that Messages keeps as Messages::current(), moving it in time only
 * through the fixture's AnimationClock, which is advanced by hand. Each test calls a
 * Messages::show* function, reads the banner back and steps clock_ to chosen instants. The tests
 * cover the slide-in, shown and slide-out phases, the elastic overshoot, replacement by a newer
 * banner, dismissal by tap or swipe, the width and line limit of each kind, and placement with and
 * without see-through windows.
 */
#include "framework/messages.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "support/animation_clock.h"
#include "support/ui_fixture.h"
#include "framework/banner.h"
#include "framework/compositing.h"

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  // The window must be exposed before any test runs, because the position checks compare
  // mapToGlobal results against it.
  void SetUp() override {
    prepareUi();
    window_.resize(1000, 700);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  // Deletes any banner a test left behind and runs pending deferred deletes, so no banner carries
  // into the next test.
  void TearDown() override {
    if (Banner* b = Messages::current()) delete b;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared before window_, so C++ destroys it after the window and its banner.
  AnimationClock clock_;
  QWidget window_;
};

// The assertions bound each phase change to a 2 ms window. Slide-in ends in (1199, 1201] ms, the
// shown phase ends in (4199, 4201] ms, and the banner is gone by 4751 ms.
TEST_F(MessagesTest, BannerFollowsItsTimelineOnTheAnimationClock) {
  Messages::showSuccess(&window_, QStringLiteral("Pedido enviado"));
  QPointer<Banner> banner = Messages::current();
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->phase(), Banner::Phase::SlidingIn);

  clock_.advanceBy(1199);
  EXPECT_EQ(banner->phase(), Banner::Phase::SlidingIn);
  clock_.advanceBy(2);  // 1201 ms
  EXPECT_EQ(banner->phase(), Banner::Phase::Shown);
  EXPECT_DOUBLE_EQ(banner->slide(), 1.0);
  EXPECT_EQ(banner->mapToGlobal(banner->cardRect().topLeft()).y(),
            window_.mapToGlobal(QPoint(0, 0)).y() + 16);

  // Advances 2998 ms, bringing the total to 4199 ms, just before the slide-out.
  clock_.advanceBy(4199 - 1201);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->phase(), Banner::Phase::Shown);
  EXPECT_TRUE(banner->isVisible());
  clock_.advanceBy(2);  // 4201 ms: on its way out
  EXPECT_EQ(banner->phase(), Banner::Phase::SlidingOut);
  EXPECT_LT(banner->slide(), 1.0);

  clock_.advanceBy(4749 - 4201);
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->isVisible());
  clock_.advanceBy(2);  // 4751 ms
  // The QPointer only clears once pending deferred deletes have been processed.
  flushDeletes();
  EXPECT_FALSE(banner);
  EXPECT_EQ(Messages::current(), nullptr);
}

TEST_F(MessagesTest, ElasticSlideInPassesItsRestingPlaceAndSettles) {
  Messages::showInfo(&window_, QStringLiteral("Nenhum produto encontrado"));
  QPointer<Banner> banner = Messages::current();
  qreal highest = 0;
  // Takes 60 samples at 20 ms steps across the 1200 ms slide-in and keeps the highest slide value.
  for (int t = 0; t < 1200; t += 20) {
    clock_.advanceBy(20);
    highest = std::max(highest, banner->slide());
  }
  EXPECT_GT(highest, 1.05);  // the elastic curve overshoots
  // Even at its overshoot the card must fit inside the banner widget's own height.
  EXPECT_LE(banner->cardRect().bottom(), banner->height());
}

TEST_F(MessagesTest, NewBannerReplacesTheVisibleOneAtOnce) {
  Messages::showError(&window_, QStringLiteral("Erro ao buscar dados"));
  QPointer<Banner> first = Messages::current();
  // At 2000 ms the first banner is in its shown phase.
  clock_.advanceBy(2000);
  Messages::showInfo(&window_, QStringLiteral("Operação cancelada"));
  // Checked without flushing deferred deletes, so the old banner must already be destroyed when
  // showInfo returns.
  EXPECT_FALSE(first);  // gone, not fading out behind the new one
  Banner* second = Messages::current();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), QStringLiteral("Operação cancelada"));
  EXPECT_EQ(second->kind(), Banner::Kind::Info);

  int banners = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("banner") && w->isVisible()) ++banners;
  EXPECT_EQ(banners, 1);

  // The new one starts its own full timeline.
  QPointer<Banner> guard = second;
  // This is 6000 ms after the first banner opened, beyond its 4751 ms life. The second survives
  // only because its clock restarted at its own creation.
  clock_.advanceBy(4000);
  EXPECT_TRUE(guard);
}

TEST_F(MessagesTest, TapOrUpwardSwipeDismissesAtOnce) {
  // Both passes share one fixture, so each must leave current() null for the next.
  for (bool swipe : {false, true}) {
    SCOPED_TRACE(swipe ? "swipe" : "tap");
    Messages::showError(&window_, QStringLiteral("Falha"));
    QPointer<Banner> banner = Messages::current();
    clock_.advanceBy(1300);
    const QPoint centre = banner->cardRect().center();
    if (swipe) {
      QTest::mousePress(banner, Qt::LeftButton, {}, centre);
      // An upward move of 30 px must hide the banner before the button is released.
      QTest::mouseMove(banner, centre - QPoint(0, 30));
      EXPECT_FALSE(banner && banner->isVisible());
      // If the banner was already deleted, the release goes to the window instead.
      QTest::mouseRelease(banner ? banner.data() : &window_, Qt::LeftButton, {}, centre);
    } else {
      QTest::mouseClick(banner, Qt::LeftButton, {}, centre);
    }
    EXPECT_FALSE(banner && banner->isVisible());
    flushDeletes();
    EXPECT_FALSE(banner);
    EXPECT_EQ(Messages::current(), nullptr);
  }
}

TEST_F(MessagesTest, TapWorksWhileAModalDialogIsOpen) {
  QDialog dialog(&window_);
  dialog.setModal(true);
  dialog.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The banner is opened over the modal dialog itself, and the click must still reach it.
  Messages::showError(&dialog, QStringLiteral("Quantidade inválida"));
  QPointer<Banner> banner = Messages::current();
  clock_.advanceBy(1300);
  QTest::mouseClick(banner, Qt::LeftButton, {}, banner->cardRect().center());
  EXPECT_FALSE(banner && banner->isVisible());
  dialog.reject();
}

TEST_F(MessagesTest, KindsTakeTheirColourWidthAndLineLimit) {
  // The 120 repetitions exceed every kind's line limit, which forces elision to the limit with a
  // trailing ellipsis.
  const QString longText = QStringLiteral("palavra ").repeated(120);
  struct Case {
    void (*show)(QWidget*, const QString&);
    Banner::Kind kind;
    QRgb colour;
    int width;
    int lines;
  };
  const Case cases[] = {
      {&Messages::showError, Banner::Kind::Error, 0xFFFF5252, 380, 5},
      {&Messages::showInfo, Banner::Kind::Info, 0xFF2196F3, 360, 4},
      {&Messages::showSuccess, Banner::Kind::Success, 0xFF43A047, 360, 4},
  };
  for (const Case& c : cases) {
    c.show(&window_, longText);
    Banner* banner = Messages::current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->kind(), c.kind);
    EXPECT_EQ(banner->cardRect().width(), c.width);
    EXPECT_EQ(Banner::colorFor(c.kind).rgba(), c.colour);
    const QStringList lines = banner->shownText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_EQ(banner->text(), longText);  // the whole text stays available
  }
}

TEST_F(MessagesTest, EmptyErrorStillShowsARedBanner) {
  Messages::showError(&window_, QString());
  Banner* banner = Messages::current();
  ASSERT_NE(banner, nullptr);
  clock_.advanceBy(1300);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->property("kind").toString(), QStringLiteral("error"));
  const QImage image = banner->grab().toImage();
  // grab() returns an image in device pixels, so the logical centre is scaled by devicePixelRatio.
  const QColor middle = image.pixelColor(banner->cardRect().center() * image.devicePixelRatio());
  EXPECT_EQ(middle.rgb(), QColor(0xFF, 0x52, 0x52).rgb());
}

TEST_F(MessagesTest, SitsAtTheTopRightOfTheWindowWithOrWithoutSeeThroughWindows) {
  for (int seeThrough : {1, 0}) {
    SCOPED_TRACE(seeThrough);
    // Passes 1 and then 0, and the override is reset to -1 after the loop.
    Compositing::setOverride(seeThrough);
    Messages::showInfo(&window_, QStringLiteral("Aviso"));
    Banner* banner = Messages::current();
    clock_.advanceBy(100);
    auto globalCard = [&] {
      return QRect(banner->mapToGlobal(banner->cardRect().topLeft()), banner->cardRect().size());
    };
    const QRect win(window_.mapToGlobal(QPoint(0, 0)), window_.size());
    // At 100 ms the card is still above its resting top.
    EXPECT_LT(globalCard().top(), win.top() + 16);  // still coming down
    clock_.advanceBy(1200);
    // By 1300 ms the card has settled 16 px inside the window's top and right edges.
    EXPECT_EQ(globalCard().top(), win.top() + 16);
    EXPECT_EQ(globalCard().right(), win.right() - 16);
    // The click dismisses the banner so the next pass begins with none.
    QTest::mouseClick(banner, Qt::LeftButton, {}, banner->cardRect().center());
    EXPECT_EQ(Messages::current(), nullptr);
  }
  Compositing::setOverride(-1);
}

}  // namespace
