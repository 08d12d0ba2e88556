#pragma once

#include <QPushButton>
#include <functional>

// The login screen's raised button: 240 by 45, "ACESSAR", runs the action it was given.
class CustomButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CustomButton(std::function<void()> action, QWidget* parent = nullptr);
};
