#include "framework/content_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

ContentDialog* ContentDialog::open(QWidget* context, QWidget* content, const Options& options) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) {
    delete content;
    return nullptr;
  }
  return new ContentDialog(window, content, options);
}

ContentDialog::ContentDialog(QWidget* window, QWidget* content, const Options& options)
    : QWidget(window), maxWidth_(options.maxWidth), dismissible_(options.dismissible) {
  setObjectName("content_dialog");
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  box_ = new QWidget(this);
  box_->setObjectName("content_dialog_box");
  box_->setAttribute(Qt::WA_StyledBackground);
  box_->setStyleSheet(
      "#content_dialog_box{background:white;border-radius:4px;}"
      "QLabel{color:#212121;background:transparent;}");
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(16);
  if (!options.title.isEmpty()) {
    auto* title = new QLabel(options.title, box_);
    title->setObjectName("content_dialog_title");
    title->setWordWrap(true);
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setWeight(QFont::Medium);
    title->setFont(tf);
    layout->addWidget(title);
  }
  content->setParent(box_);
  layout->addWidget(content);
  window->installEventFilter(this);
  place();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

ContentDialog::~ContentDialog() {
  // A window closed under the dialog still says so, so that no caller waits forever.
  finish();
}

void ContentDialog::finish() {
  if (done_) return;
  done_ = true;
  emit closed();
}

void ContentDialog::dismiss() {
  finish();
  close();
}

void ContentDialog::place() {
  setGeometry(parentWidget()->rect());
  box_->setFixedWidth(qMax(240, qMin(maxWidth_, width() - 48)));
  box_->adjustSize();
  const int h = qMin(box_->sizeHint().height(), height() - 48);
  box_->setFixedHeight(qMax(h, 80));
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool ContentDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

void ContentDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ContentDialog::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
}

void ContentDialog::mousePressEvent(QMouseEvent* e) {
  if (dismissible_ && !box_->geometry().contains(e->position().toPoint())) dismiss();
  e->accept();
}

void ContentDialog::keyPressEvent(QKeyEvent* e) {
  if (dismissible_ && e->key() == Qt::Key_Escape) dismiss();
  e->accept();
}
