/*
 * Keeps at most one progress overlay open, tracked through a single function-local QPointer.
 * show() closes any earlier one and opens a ModalOverlay that is not cancellable, holding a
 * ProgressPanel, then records it. dismiss() closes the recorded overlay and clears the record.
 * current() reads the panel back through content(). Because the pointer is a QPointer, it turns
 * null by itself once the overlay deletes itself.
 */
#include "framework/progress_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/modal_overlay.h"
#include "theme/globals.h"
#include "theme/text_styles.h"
#include "widgets/spinner.h"

namespace {
// The static is created on first use and shared by show(), dismiss() and current().
QPointer<ModalOverlay>& openDialog() {
  static QPointer<ModalOverlay> dialog;
  return dialog;
}

// The dialog's rounded panel: primary colour at 20% over the veil.
class ProgressPanel : public QWidget {
 public:
  explicit ProgressPanel(const QString& text) {
    setObjectName(QStringLiteral("progress_dialog"));
    // The background stays transparent, so only the rounded path is painted and the veil shows
    // through at the corners.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    auto* title = new QLabel(text, this);
    title->setObjectName(QStringLiteral("progress_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(TextStyles::textMedium(20));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    layout->addWidget(title);
    auto* spinner = new Spinner(Spinner::Kind::Circular, tema().primaryColor, 40, this);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
    setMaximumWidth(420);
  }

  // The width is fixed at 320. The height comes from heightForWidth when the layout supports it
  // (the wrapped title), otherwise from the layout's own hint.
  QSize sizeHint() const override {
    const int w = 320;
    return QSize(w, layout()->heightForWidth(w) > 0 ? layout()->heightForWidth(w)
                                                    : layout()->sizeHint().height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = tema().primaryColor;
    fill.setAlphaF(0.2);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(path, fill);
  }
};
}  // namespace

void ProgressDialog::show(QWidget* window, const QString& text) {
  if (!window) return;
  // Opening a second dialog first closes the one already open.
  dismiss();
  // The usual dialog veil, which only the end of the work takes away.
  auto* overlay = new ModalOverlay(
      window, {.name = QStringLiteral("progress_overlay"), .title = text, .cancellable = false});
  overlay->setContent(new ProgressPanel(text));
  openDialog() = overlay;
}

void ProgressDialog::dismiss() {
  // The local copy is checked before use, so an overlay already deleted is skipped.
  if (QPointer<ModalOverlay> dialog = openDialog()) dialog->dismiss();
  // The record is cleared even when nothing was open.
  openDialog().clear();
}

QWidget* ProgressDialog::current() {
  return openDialog() ? openDialog()->content() : nullptr;
}
