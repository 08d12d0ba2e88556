#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>

#include "theme/painted_icons.h"

class QLabel;
class QToolButton;

// A labelled form field of the login card: label, a painted (decorative) leading icon, hint, and
// the message of a failed check under it.
class LoginField : public QWidget {
  Q_OBJECT
 public:
  LoginField(const QString& name, const QString& label, const QString& hint,
             PaintedIcons::Glyph icon, QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QString text() const { return edit_->text(); }
  void setText(const QString& t) { edit_->setText(t); }
  // Runs the check and shows its message; answers true when the text passes.
  bool validate();
  void setValidator(std::function<QString(const QString&)> check) { check_ = std::move(check); }
  QString errorText() const;
  void setSizes(int labelPx, int hintPx, int iconPx);
  // Adds the eye button that shows or hides a password.
  void addVisibilityToggle();
  bool passwordVisible() const { return edit_->echoMode() == QLineEdit::Normal; }

 private:
  void updateToggleIcon();
  QLabel* label_;
  QLineEdit* edit_;
  QLabel* error_;
  QToolButton* eye_ = nullptr;
  PaintedIcons::Glyph icon_;
  int iconPx_ = 20;
  std::function<QString(const QString&)> check_;
};
