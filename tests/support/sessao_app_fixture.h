#pragma once

#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QPushButton>

#include "framework/confirm_dialog.h"
#include "pages/home/home_page.h"
#include "support/app_fixture.h"
#include "util/clock.h"

// The application with a representative already logged in and today's import marked as done,
// so that a test goes straight to the home menu and opens the screen it is about, on the
// representative's own (empty) database.
class SessaoAppFixture : public AppFixture {
 protected:
  static AuthModel sessao(const QString& ftpfotos = {}) {
    AuthModel auth;
    auth.id = "1";
    auth.codigo = "7";
    auth.nome = "Representante Teste";
    auth.email = "rep@vendrix.test";
    auth.id_empresa = "3";
    auth.host = "servidor.vendrix.test";
    auth.ftpfotos = ftpfotos;
    auth.mostrarestoque = "1";
    auth.faixa_online = "0";
    return auth;
  }

  // Logs in without the login form and waits for the home screen's start steps.
  void entrarComSessao(const AuthModel& auth = sessao(), QSize size = QSize(1280, 720)) {
    Util::salvarSessao(auth);
    BOX.write("sync", Clock::now().date().toString("yyyy-MM-dd") + auth.email.value_or(""));
    start(size);
    esperarHome();
  }
  void esperarHome() {
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>() && page<HomePage>()->iniciada(), 10000);
  }

  // Opens `route` from the home screen and waits for its first frame.
  template <class P>
  P* abrir(const QString& route) {
    nav()->push(route);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(page<P>() && page<P>()->ready(), 10000); }();
    return page<P>();
  }

  static DatabaseHelper& db() { return DatabaseHelper::instance(); }
  static int contar(const QString& tabela) {
    const Row r = QCoro::waitFor(db().queryFirstSelect("SELECT count(*) n FROM " + tabela));
    return r.value("n").toInt();
  }

  // The open confirmation whose title is `titulo`, or null.
  ConfirmDialog* dialogo(const QString& titulo) const {
    for (ConfirmDialog* d : window_->findChildren<ConfirmDialog*>("confirm_dialog")) {
      auto* t = d->findChild<QLabel*>("confirm_dialog_title");
      if (d->isVisible() && t && t->text() == titulo) return d;
    }
    return nullptr;
  }
  static QString textoDe(ConfirmDialog* d) {
    return d->findChild<QLabel*>("confirm_dialog_text")->text();
  }
  static void responder(ConfirmDialog* d, bool sim) {
    QTest::mouseClick(d->findChild<QPushButton*>(sim ? "confirm_yes" : "confirm_no"),
                      Qt::LeftButton);
  }
};
