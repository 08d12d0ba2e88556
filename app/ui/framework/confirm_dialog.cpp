#include "framework/confirm_dialog.h"

#include <qcoro/qcorosignal.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(QWidget* window, const Options& options)
    : QWidget(window), dismissible_(options.dismissible) {
  setObjectName("confirm_dialog");
  setAttribute(Qt::WA_DeleteOnClose);
  box_ = new QWidget(this);
  box_->setObjectName("confirm_dialog_box");
  box_->setAttribute(Qt::WA_StyledBackground);
  box_->setStyleSheet(
      "#confirm_dialog_box{background:white;border-radius:4px;}"
      "QLabel{color:#212121;background:transparent;}");
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(24, 20, 24, 12);
  layout->setSpacing(16);
  auto* title = new QLabel(options.title, box_);
  title->setObjectName("confirm_dialog_title");
  QFont tf = title->font();
  tf.setPixelSize(20);
  tf.setWeight(QFont::Medium);
  title->setFont(tf);
  if (options.titleColor.isValid())
    title->setStyleSheet(QStringLiteral("color:%1;").arg(options.titleColor.name()));
  if (options.centredTitle) title->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(options.text, box_);
  text->setObjectName("confirm_dialog_text");
  text->setWordWrap(true);
  QFont bf = text->font();
  bf.setPixelSize(16);
  text->setFont(bf);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto makeButton = [this](const QString& label, const char* name, const char* color) {
    auto* b = new QPushButton(label, box_);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(88, 36);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                    "border-radius:7px;font-weight:bold;padding:6px 16px;}")
                         .arg(QLatin1String(color)));
    return b;
  };
  auto* no = makeButton(options.noText, "confirm_no", "#F44336");
  auto* yes = makeButton(options.yesText, "confirm_yes", "#4CAF50");
  connect(no, &QPushButton::clicked, this, [this] { answer(false); });
  connect(yes, &QPushButton::clicked, this, [this] { answer(true); });
  buttons->addWidget(no);
  buttons->addWidget(yes);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addLayout(buttons);
  window->installEventFilter(this);
  place();
  show();
  raise();
  yes->setFocus();
}

ConfirmDialog::~ConfirmDialog() {
  // A window closed under the dialog still answers, so that no caller waits forever.
  if (!done_) {
    done_ = true;
    emit answered(false);
  }
}

void ConfirmDialog::place() {
  setGeometry(parentWidget()->rect());
  const int w = qMin(420, width() - 48);
  box_->setFixedWidth(qMax(240, w));
  // A wrapped text is as tall as the width leaves it: sizeHint alone would cut a long one.
  QLayout* l = box_->layout();
  const int h =
      l->hasHeightForWidth() ? l->totalHeightForWidth(box_->width()) : l->totalSizeHint().height();
  box_->setFixedHeight(qMin(h, qMax(120, height() - 24)));
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool ConfirmDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

void ConfirmDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ConfirmDialog::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
}

void ConfirmDialog::mousePressEvent(QMouseEvent* e) {
  if (dismissible_ && !box_->geometry().contains(e->position().toPoint())) answer(false);
  e->accept();
}

void ConfirmDialog::answer(bool yes) {
  if (done_) return;
  done_ = true;
  emit answered(yes);
  close();
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget* context, Options options) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) co_return false;
  QPointer<ConfirmDialog> dialog = new ConfirmDialog(window, options);
  const bool yes = co_await qCoro(dialog.data(), &ConfirmDialog::answered);
  co_return yes;
}
