#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QTemporaryDir>
#include <exception>
#include <optional>

#include "local/box.h"
#include "local/database_helper.h"
#include "model/auth_model.h"
#include "util/paths.h"
#include "local/sessao.h"

// A session with its own documents folder, store and database file, all in a temporary folder.
class DatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    Paths::setDocumentsOverride(tmp.filePath("docs"));
    Paths::setAppDataOverride(tmp.filePath("data"));
    BOX.open(tmp.filePath("data/box.json"));
    login("rep@vendrix.test");
  }
  void TearDown() override {
    QCoro::waitFor(db().fecharConexao());
    Util::resetAUTH();
    Paths::setDocumentsOverride({});
    Paths::setAppDataOverride({});
  }

  static DatabaseHelper& db() { return DatabaseHelper::instance(); }

  // A login: sets the in-memory session's e-mail (absent when `email` is nullopt), whose file
  // the next database operation opens.
  static void login(std::optional<QString> email) {
    AuthModel auth;
    auth.email = std::move(email);
    Util::setAUTH(auth);
    db().iniciarSessao();
  }

  QString docs(const QString& name = {}) const { return tmp.filePath("docs/" + name); }

  // Runs `task` to its end in a nested loop and answers its value or rethrows its exception
  // (QCoro::waitFor alone never returns when the task throws).
  template <typename T>
  static T await(QCoro::Task<T> task) {
    std::optional<T> valor;
    std::exception_ptr erro;
    QCoro::waitFor(capturar(task, valor, erro));
    if (erro) std::rethrow_exception(erro);
    return std::move(*valor);
  }
  static void await(QCoro::Task<void> task) {
    std::exception_ptr erro;
    QCoro::waitFor(capturar(task, erro));
    if (erro) std::rethrow_exception(erro);
  }

 private:
  template <typename T>
  static QCoro::Task<void> capturar(QCoro::Task<T>& task, std::optional<T>& valor,
                                    std::exception_ptr& erro) {
    try {
      valor = co_await task;
    } catch (...) {
      erro = std::current_exception();
    }
  }
  static QCoro::Task<void> capturar(QCoro::Task<void>& task, std::exception_ptr& erro) {
    try {
      co_await task;
    } catch (...) {
      erro = std::current_exception();
    }
  }

 protected:
  QTemporaryDir tmp;
};
