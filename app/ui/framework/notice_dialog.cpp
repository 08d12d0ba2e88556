#include "framework/notice_dialog.h"

#include <qcoro/qcorosignal.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/text_styles.h"

namespace {
// Carries the answer to an awaiting caller: the notice itself says "closed" from its destructor
// when the window goes under it, and a resumption aimed at an object being destroyed is lost.
class ClosedRelay : public QObject {
  Q_OBJECT
 signals:
  void closed();
};
}  // namespace

NoticeDialog::NoticeDialog(QWidget* window, const Options& options)
    : QWidget(window), dismissible_(options.dismissible) {
  setObjectName("notice_dialog");
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  box_ = new QWidget(this);
  box_->setObjectName("notice_dialog_box");
  box_->setAttribute(Qt::WA_StyledBackground);
  box_->setStyleSheet(
      "#notice_dialog_box{background:white;border-radius:4px;}"
      "QLabel{color:#212121;background:transparent;}");
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(24, 20, 24, 12);
  layout->setSpacing(8);
  auto* title = new QLabel(options.title, box_);
  title->setObjectName("notice_dialog_title");
  title->setFont(TextStyles::textMedium(20));
  layout->addWidget(title);
  layout->addSpacing(8);
  for (const QString& line : options.lines) {
    auto* label = new QLabel(line, box_);
    label->setObjectName("notice_dialog_line");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(TextStyles::textBold(15));
    layout->addWidget(label);
  }
  layout->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = new QPushButton(options.buttonText, box_);
  close->setObjectName("notice_dialog_close");
  close->setCursor(Qt::PointingHandCursor);
  close->setMinimumSize(88, 36);
  close->setStyleSheet(
      "QPushButton{background:#9E9E9E;color:white;border:none;border-radius:7px;"
      "font-weight:bold;padding:6px 16px;}");
  connect(close, &QPushButton::clicked, this, &NoticeDialog::fechar);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  window->installEventFilter(this);
  place();
  QWidget::show();
  raise();
  close->setFocus();
}

NoticeDialog::~NoticeDialog() {
  // A window closed under the notice still says so, so that no caller waits forever.
  if (!done_) {
    done_ = true;
    emit closed();
  }
}

NoticeDialog* NoticeDialog::open(QWidget* context, const Options& options) {
  QWidget* window = context ? context->window() : nullptr;
  return window ? new NoticeDialog(window, options) : nullptr;
}

QCoro::Task<void> NoticeDialog::show(QWidget* context, Options options) {
  NoticeDialog* dialog = open(context, options);
  if (!dialog) co_return;
  auto relay = std::make_unique<ClosedRelay>();
  connect(dialog, &NoticeDialog::closed, relay.get(), &ClosedRelay::closed);
  co_await qCoro(relay.get(), &ClosedRelay::closed);
}

void NoticeDialog::place() {
  setGeometry(parentWidget()->rect());
  const int w = qMin(460, width() - 48);
  box_->setFixedWidth(qMax(240, w));
  // A wrapped line is as tall as the width leaves it: adjustSize() alone cuts a long one.
  QLayout* l = box_->layout();
  const int h =
      l->hasHeightForWidth() ? l->totalHeightForWidth(box_->width()) : l->totalSizeHint().height();
  box_->setFixedHeight(qMin(h, qMax(120, height() - 24)));
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool NoticeDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

void NoticeDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void NoticeDialog::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
}

void NoticeDialog::mousePressEvent(QMouseEvent* e) {
  if (dismissible_ && !box_->geometry().contains(e->position().toPoint())) fechar();
  e->accept();
}

void NoticeDialog::keyPressEvent(QKeyEvent* e) {
  // Keys stay inside the notice: nothing typed reaches the screen below it.
  if (e->key() == Qt::Key_Escape && dismissible_) fechar();
  e->accept();
}

void NoticeDialog::fechar() {
  if (done_) return;
  done_ = true;
  emit closed();
  close();
}

#include "notice_dialog.moc"
