/*
 * Declares the login page, a BaseState over LoginController that is built from a controller and
 * the route arguments. isWide reports the layout chosen at the last resize and is true before any
 * resize happens. The quit hook is static, so it is shared by every login page.
 */
#pragma once

#include <functional>

#include "features/login/login_controller.h"
#include "framework/base_state.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;
class LoginField;

class LoginPage : public BaseState<LoginController> {
  Q_OBJECT
 public:
  LoginPage(LoginController* controller, const QVariant& arguments, QWidget* parent = nullptr);

  // How the application ends after the local database is deleted (tests replace it).
  static void setEncerrarAplicacao(std::function<void()> encerrar);

  void submeter();
  QCoro::Task<void> deletarBase();
  bool isWide() const { return wide_; }

 protected:
  void onReady() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildCard();
  void applyLayout();
  void listener(const LoginState& s);

  LoginField* usuario_;
  LoginField* senha_;
  QCheckBox* lembrar_;
  QLabel* aviso_;
  QWidget* card_;
  QScrollArea* cardArea_;
  QWidget* panel_;
  QToolButton* gear_;
  bool wide_ = true;
};
