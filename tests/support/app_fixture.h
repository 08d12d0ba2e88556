#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "local/box.h"
#include "local/database_helper.h"
#include "pages/login/login_page.h"
#include "support/demo_server.h"
#include "support/temp_store.h"
#include "framework/banner.h"
#include "framework/messages.h"
#include "framework/navigator.h"
#include "util/install_settings.h"
#include "util/util.h"
#include "vendrix.h"

// The whole application in a window of the test, against the stand-in server on loopback, with
// its store and databases in a temporary folder. start() is a start of the program; stop() its
// end (the store is saved and the database connection dropped).
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Vendrix::prepare(QStringLiteral(VENDRIX_SOURCE_DIR "/assets"), {});
    store_ = std::make_unique<TempStore>();
    server_ = std::make_unique<DemoServer>();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    apontarServidor(server_->baseUrl());
    LoginPage::setEncerrarAplicacao([this] { ++encerrada_; });
  }

  void TearDown() override {
    stop();
    LoginPage::setEncerrarAplicacao(nullptr);
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
    server_.reset();
    store_.reset();
  }

  static void apontarServidor(const QString& url) {
    InstallSettings s = InstallSettings::current();
    s.applyArguments({QStringLiteral("--server-url=") + url});
    InstallSettings::setCurrent(s);
  }

  void start(QSize size = QSize(1280, 720)) {
    window_ = std::make_unique<QWidget>();
    window_->resize(size);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    app_ = new Vendrix(window_.get());
    app_->navigator()->setTransitionMs(0);
    layout->addWidget(app_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // The program ends: its window closes, the store is saved, the connection is dropped; the
  // next start() reads everything back from disk.
  void restart(QSize size = QSize(1280, 720)) {
    stop();
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
    ASSERT_TRUE(store_->restart());
    start(size);
  }

  void stop() {
    // A banner is a window of its own: it must not outlive the program it belongs to.
    delete Messages::current();
    window_.reset();
    QApplication::processEvents();
  }

  Navigator* nav() const { return app_->navigator(); }
  QString route() const { return nav()->currentRoute(); }
  template <class T>
  T* page() const {
    return qobject_cast<T*>(nav()->currentPage());
  }
  template <class T>
  T* find(const QString& name) const {
    return window_->findChild<T*>(name);
  }

  QString bannerText() const {
    Banner* b = Messages::current();
    return b ? b->text() : QString();
  }

  // Fills the login form and presses the button.
  void entrar(const QString& usuario, const QString& senha) {
    auto* u = find<QLineEdit>("usuario");
    auto* s = find<QLineEdit>("senha");
    ASSERT_TRUE(u && s);
    u->setText(usuario);
    s->setText(senha);
    QTest::mouseClick(find<QWidget>("acessar"), Qt::LeftButton);
  }

  std::unique_ptr<TempStore> store_;
  std::unique_ptr<DemoServer> server_;
  std::unique_ptr<QWidget> window_;
  Vendrix* app_ = nullptr;
  int encerrada_ = 0;
};
