/*
 * A fixed 240 by 45 button labelled ACESSAR with the primary-button look. Each click runs the
 * action moved into it, and an empty action is skipped.
 */
#include "widgets/custom_button.h"

#include "theme/app_styles.h"
#include "theme/text_styles.h"

CustomButton::CustomButton(std::function<void()> action, QWidget* parent)
    : QPushButton(QStringLiteral("ACESSAR"), parent) {
  setObjectName(QStringLiteral("custom_button"));
  setFixedSize(240, 45);
  setFont(TextStyles::textButtonLabel());
  setStyleSheet(AppStyles::primaryButton());
  setCursor(Qt::PointingHandCursor);
  connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
    if (action) action();
  });
}
