// The page base's guard for work started from a click: what such work throws is logged and,
// where the screen says so, shown as the error banner; nothing escapes.
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "framework/banner.h"
#include "framework/base_state.h"
#include "framework/messages.h"
#include "support/ui_fixture.h"
#include "util/diagnostic_log.h"

namespace {

QCoro::Task<void> falhaDepois(QPointer<QTimer> passo) {
  co_await qCoro(passo.data(), &QTimer::timeout);
  throw std::runtime_error("quebrou no meio");
}

QCoro::Task<void> falhaJa() {
  throw std::runtime_error("quebrou antes de esperar");
  co_return;
}

class BasePageGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUi();
    ASSERT_TRUE(dir_.isValid());
    log_ = dir_.filePath("vendrix.log");
    DiagnosticLog::setFile(log_);
    page_.resize(800, 600);
    page_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page_));
  }
  void TearDown() override {
    DiagnosticLog::setFile(QString());
    if (Banner* b = Messages::current()) delete b;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString log() const {
    QFile f(log_);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir dir_;
  QString log_;
  BasePage page_;
};

TEST_F(BasePageGuardTest, AFailureBeforeOrAfterTheFirstWaitIsLoggedAndShown) {
  page_.guarded(falhaJa(), "Falha no teste", "Não foi possível concluir.");
  EXPECT_TRUE(log().contains("Falha no teste")) << log().toStdString();
  EXPECT_TRUE(log().contains("quebrou antes de esperar"));
  ASSERT_TRUE(Messages::current());
  EXPECT_EQ(Messages::current()->text(), "Não foi possível concluir.");
  delete Messages::current();

  QTimer passo;
  passo.setSingleShot(true);
  page_.guarded(falhaDepois(&passo), "Falha no teste");
  passo.start(0);
  QTRY_VERIFY(log().contains("quebrou no meio"));
  // Without a text of its own the failure is only logged.
  EXPECT_FALSE(Messages::current());
}

}  // namespace
