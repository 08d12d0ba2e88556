/*
 * Asks a yes/no question over a window through a ModalOverlay. The answer goes out once through
 * answered(), from a button, from cancel() as "no", or from the destructor as "no" if none came
 * yet. ask() opens the dialog, records that answer, and waits for the overlay to close before
 * returning it.
 */
#include "framework/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/colors_app.h"

// The box is 240 to 420 px wide.
ConfirmDialog::ConfirmDialog(QWidget* window, const Options& options)
    : ModalOverlay(window, {.name = "confirm_dialog",
                            .title = options.title,
                            .dismissible = options.dismissible,
                            .minWidth = 240,
                            .maxWidth = 420}) {
  QVBoxLayout* layout = nullptr;
  QWidget* box = ModalOverlay::box("confirm_dialog_box", &layout);
  auto* title = ModalOverlay::title(options.title, "confirm_dialog_title", box);
  if (options.titleColor.isValid())
    title->setStyleSheet(QStringLiteral("color:%1;").arg(options.titleColor.name()));
  if (options.centredTitle) title->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(options.text, box);
  text->setObjectName("confirm_dialog_text");
  text->setWordWrap(true);
  QFont bf = text->font();
  bf.setPixelSize(16);
  text->setFont(bf);
  setAccessibleDescription(options.text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* no = button(options.noText, "confirm_no", ColorsApp::instance().red, box);
  auto* yes = button(options.yesText, "confirm_yes", ColorsApp::instance().green, box);
  connect(no, &QPushButton::clicked, this, [this] { answer(false); });
  connect(yes, &QPushButton::clicked, this, [this] { answer(true); });
  buttons->addWidget(no);
  buttons->addWidget(yes);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addLayout(buttons);
  // The yes button gets the keyboard when the dialog opens.
  setContent(box, yes);
}

ConfirmDialog::~ConfirmDialog() {
  // A window closed under the dialog still answers, so that no caller waits forever.
  if (!done_) {
    done_ = true;
    emit answered(false);
  }
}

void ConfirmDialog::answer(bool yes) {
  // A second click or a cancel() during the close is dropped, so answered() fires at most once.
  if (done_) return;
  done_ = true;
  emit answered(yes);
  dismiss();
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget* context, Options options) {
  QWidget* window = context ? context->window() : nullptr;
  // No window, no dialog: the answer is "no".
  if (!window) co_return false;
  auto* dialog = new ConfirmDialog(window, options);
  // The answer is kept as it is given; the wait is on the dialog's end, which also comes when
  // the window goes under it.
  auto yes = std::make_shared<bool>(false);
  // The flag is shared, as it must outlive the dialog that writes it; the connection ends with the
  // dialog.
  connect(dialog, &ConfirmDialog::answered, dialog, [yes](bool answer) { *yes = answer; });
  const QPointer<ModalOverlay> overlay(dialog);
  // Returns at once if the overlay is already gone or finished.
  co_await ModalOverlay::closed(overlay);
  co_return *yes;
}
