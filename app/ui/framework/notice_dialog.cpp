/*
 * Builds a notice as a ModalOverlay. The notice's options become overlay options, and a white box
 * is filled with the title, one wrapped bold label per line and a grey close button. setContent
 * then opens the box with the keyboard on that button. open() finds the context's window, and
 * show() also waits for the overlay to close.
 */
#include "framework/notice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/colors_app.h"
#include "theme/text_styles.h"

namespace {
// A notice is 460 wide (less on a narrow window); only its button closes it (and Esc), unless it
// is dismissible.
ModalOverlay::Options overlay(const NoticeDialog::Options& options) {
  ModalOverlay::Options o;
  o.name = QStringLiteral("notice_dialog");
  o.title = options.title;
  o.dismissible = options.dismissible;
  // The box is kept between 240 and 460 wide, so on a narrow window it shrinks but never below
  // 240.
  o.minWidth = 240;
  o.maxWidth = 460;
  return o;
}
}  // namespace

NoticeDialog::NoticeDialog(QWidget* window, const Options& options)
    : ModalOverlay(window, overlay(options)) {
  // Screen readers get every line, joined by newlines, as the dialog's description.
  setAccessibleDescription(options.lines.join(QLatin1Char('\n')));
  QVBoxLayout* layout = nullptr;
  QWidget* box = ModalOverlay::box("notice_dialog_box", &layout);
  layout->setSpacing(8);
  layout->addWidget(title(options.title, "notice_dialog_title", box));
  layout->addSpacing(8);
  for (const QString& line : options.lines) {
    auto* label = new QLabel(line, box);
    label->setObjectName("notice_dialog_line");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(TextStyles::textBold(15));
    layout->addWidget(label);
  }
  layout->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close =
      button(options.buttonText, "notice_dialog_close", ColorsApp::instance().grey500, box);
  // fechar dismisses the overlay, which then deletes itself soon after.
  connect(close, &QPushButton::clicked, this, &NoticeDialog::fechar);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Focus on the button lets Enter close the notice.
  setContent(box, close);
}

NoticeDialog* NoticeDialog::open(QWidget* context, const Options& options) {
  // With a null context no window is found, so no notice opens and nullptr is returned.
  QWidget* window = context ? context->window() : nullptr;
  return window ? new NoticeDialog(window, options) : nullptr;
}

QCoro::Task<void> NoticeDialog::show(QWidget* context, Options options) {
  // The QPointer turns null if the notice is deleted before the wait starts, and closed() then
  // completes at once.
  const QPointer<ModalOverlay> overlay(open(context, options));
  co_await ModalOverlay::closed(overlay);
}
