#include "pages/login/widgets/login_field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "theme/colors_app.h"
#include "theme/painted_icons.h"

namespace {

// A line edit with a picture at its start. The picture only says what the field is for (the
// label already names it): painted, it is no control, so that keyboards and screen readers meet
// the field alone, not an unnamed push button beside it (as QLineEdit::addAction makes).
class CampoComIcone : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

  void setIcone(const QIcon& icone, int px) {
    icone_ = icone;
    px_ = px;
    setTextMargins(px_ + kFolga, 0, 0, 0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    if (icone_.isNull()) return;
    QPainter p(this);
    icone_.paint(&p, QRect(kFolga / 2 + 2, (height() - px_) / 2, px_, px_));
  }

 private:
  static constexpr int kFolga = 10;
  QIcon icone_;
  int px_ = 20;
};

}  // namespace

LoginField::LoginField(const QString& name, const QString& label, const QString& hint,
                       PaintedIcons::Glyph icon, QWidget* parent)
    : QWidget(parent), icon_(icon) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  label_ = new QLabel(label, this);
  label_->setObjectName(name + "_label");
  edit_ = new CampoComIcone(this);
  edit_->setObjectName(name);
  edit_->setPlaceholderText(hint);
  static_cast<CampoComIcone*>(edit_)->setIcone(
      PaintedIcons::icon(icon_, ColorsApp::instance().grey600), iconPx_);
  error_ = new QLabel(this);
  error_->setObjectName(name + "_error");
  error_->setStyleSheet("color:" + ColorsApp::css(ColorsApp::instance().error) + ";");
  error_->hide();
  // The label beside the field is its name for screen readers.
  label_->setBuddy(edit_);
  layout->addWidget(label_);
  layout->addWidget(edit_);
  layout->addWidget(error_);
  // A new keystroke clears the message of the last check.
  connect(edit_, &QLineEdit::textEdited, this, [this] { error_->hide(); });
}

bool LoginField::validate() {
  const QString message = check_ ? check_(edit_->text()) : QString();
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
  return message.isEmpty();
}

QString LoginField::errorText() const {
  return error_->isVisible() ? error_->text() : QString();
}

void LoginField::setSizes(int labelPx, int hintPx, int iconPx) {
  QFont lf = label_->font();
  lf.setPixelSize(labelPx);
  label_->setFont(lf);
  QFont ef = edit_->font();
  ef.setPixelSize(hintPx + 2);
  edit_->setFont(ef);
  QFont erf = error_->font();
  erf.setPixelSize(12);
  error_->setFont(erf);
  iconPx_ = iconPx;
  static_cast<CampoComIcone*>(edit_)->setIcone(
      PaintedIcons::icon(icon_, ColorsApp::instance().grey600), iconPx_);
  updateToggleIcon();
}

void LoginField::addVisibilityToggle() {
  edit_->setEchoMode(QLineEdit::Password);
  eye_ = new QToolButton(edit_);
  eye_->setObjectName(edit_->objectName() + "_eye");
  eye_->setToolTip("mostrar");
  eye_->setAccessibleName("mostrar");
  eye_->setCursor(Qt::PointingHandCursor);
  eye_->setAutoRaise(true);
  eye_->setStyleSheet("QToolButton{border:none;background:transparent;}");
  auto* action = new QWidgetAction(edit_);
  action->setDefaultWidget(eye_);
  edit_->addAction(action, QLineEdit::TrailingPosition);
  connect(eye_, &QToolButton::clicked, this, [this] {
    edit_->setEchoMode(passwordVisible() ? QLineEdit::Password : QLineEdit::Normal);
    updateToggleIcon();
  });
  updateToggleIcon();
}

void LoginField::updateToggleIcon() {
  if (!eye_) return;
  // The open eye while the password can be read.
  eye_->setIcon(PaintedIcons::icon(
      passwordVisible() ? PaintedIcons::Glyph::Visibility : PaintedIcons::Glyph::VisibilityOff,
      ColorsApp::instance().grey600));
  eye_->setIconSize(QSize(iconPx_, iconPx_));
}
