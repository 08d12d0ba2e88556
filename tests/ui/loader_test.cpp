/*
 * Tests the veil that Loader lays over a whole window for a screen, and the progress panel of
 * ProgressDialog. The fixture builds a window with a page holding a field and a button, and waits
 * until the window is shown and active. It then gives the field the focus, so the focus tests have
 * a known starting point. Each Loader::show and Loader::hide call takes the screen and a bool
 * owned by that screen. The bool pairs the calls, so a repeated show opens no second veil and a
 * hide without a show touches no other screen's veil.
 */
#include "framework/loader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/ui_fixture.h"
#include "framework/progress_dialog.h"

namespace {

// A window with a screen holding a field and a button, as a page sits in the application.
class LoaderTest : public ::testing::Test {
 protected:
  // The window must be active, not only exposed, for focusWidget and the key clicks to behave as
  // they would for a user.
  void SetUp() override {
    prepareUi();
    window_.resize(800, 600);
    auto* layout = new QVBoxLayout(&window_);
    page_ = new QWidget(&window_);
    auto* pageLayout = new QVBoxLayout(page_);
    field_ = new QLineEdit(page_);
    button_ = new QPushButton(QStringLiteral("Salvar"), page_);
    pageLayout->addWidget(field_);
    pageLayout->addWidget(button_);
    layout->addWidget(page_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    field_->setFocus();
  }

  // Only direct children of the window are counted, and only the visible ones, because the veil
  // sits on the window and not on the page.
  int visibleOverlays(const QString& name) const {
    int n = 0;
    for (QWidget* w : window_.findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly))
      if (w->isVisible()) ++n;
    return n;
  }

  QWidget window_;
  QWidget* page_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* button_ = nullptr;
};

TEST_F(LoaderTest, ShowAndHideArePairedByTheScreensFlag) {
  bool flag = false;
  Loader::show(page_, flag);
  Loader::show(page_, flag);
  EXPECT_TRUE(flag);
  // The second show finds the flag already set, so only one veil exists. It covers the whole
  // window, not just the page.
  EXPECT_EQ(visibleOverlays(QStringLiteral("loader")), 1);
  QWidget* overlay = Loader::overlayOf(page_);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->geometry(), window_.rect());

  Loader::hide(page_, flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(visibleOverlays(QStringLiteral("loader")), 0);
  Loader::hide(page_, flag);  // nothing to close
  EXPECT_FALSE(flag);

  // A hide without a show leaves another screen's loader alone.
  QWidget other(&window_);
  bool otherFlag = false;
  // This screen's own show sets its own flag. The hide for the page, whose flag is false, must
  // leave this veil alone.
  Loader::show(&other, otherFlag);
  Loader::hide(page_, flag);
  EXPECT_EQ(visibleOverlays(QStringLiteral("loader")), 1);
  Loader::hide(&other, otherFlag);
  EXPECT_EQ(visibleOverlays(QStringLiteral("loader")), 0);
}

// While the veil is up, typing, clicking and Escape all fail to reach the page, and Escape does
// not close the veil.
TEST_F(LoaderTest, BlocksInputUntilHidden) {
  QSignalSpy clicks(button_, &QPushButton::clicked);
  bool flag = false;
  Loader::show(page_, flag);

  QTest::keyClicks(field_, QStringLiteral("abc"));
  QTest::mouseClick(button_, Qt::LeftButton);
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_TRUE(field_->text().isEmpty());
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_TRUE(Loader::overlayOf(page_) && Loader::overlayOf(page_)->isVisible());

  // It follows the window's size.
  window_.resize(1024, 700);
  // QTRY is used because the veil follows the new size a little later, not inside the resize call.
  QTRY_COMPARE(Loader::overlayOf(page_)->size(), QSize(1024, 700));

  // The keyboard stays with the veil even after a click tried to move it.
  QTRY_COMPARE(window_.focusWidget(), Loader::overlayOf(page_));
  Loader::hide(page_, flag);
  field_->setFocus();
  QTest::keyClicks(field_, QStringLiteral("abc"));
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(field_->text(), QStringLiteral("abc"));
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(LoaderTest, GivesTheFocusBackWhenHidden) {
  ASSERT_EQ(window_.focusWidget(), field_);
  bool flag = false;
  Loader::show(page_, flag);
  EXPECT_EQ(window_.focusWidget(), Loader::overlayOf(page_));
  Loader::hide(page_, flag);
  EXPECT_EQ(window_.focusWidget(), field_);
}

// The veil may go through a deferred deletion, so posted DeferredDelete events are flushed before
// the QPointer is checked.
TEST_F(LoaderTest, ScreenThatGoesAwayTakesItsLoader) {
  bool flag = false;
  Loader::show(page_, flag);
  QPointer<QWidget> overlay = Loader::overlayOf(page_);
  delete page_;
  page_ = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(overlay);
}

// The panel is visible as soon as show returns and blocks typing in the field. A dismiss with
// nothing open is allowed.
TEST_F(LoaderTest, ProgressDialogOpensWithoutWaitingAndDismisses) {
  ProgressDialog::show(&window_, QStringLiteral("Baixando fotos"));
  QWidget* panel = ProgressDialog::current();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  auto* title = panel->findChild<QLabel*>(QStringLiteral("progress_title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Baixando fotos"));
  QTest::keyClicks(field_, QStringLiteral("x"));
  EXPECT_TRUE(field_->text().isEmpty());

  ProgressDialog::dismiss();
  EXPECT_EQ(ProgressDialog::current(), nullptr);
  EXPECT_EQ(visibleOverlays(QStringLiteral("progress_overlay")), 0);
  ProgressDialog::dismiss();  // nothing open: harmless
}

}  // namespace
