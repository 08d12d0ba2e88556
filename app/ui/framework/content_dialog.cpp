/*
 * Opens a ModalOverlay that holds a caller's widget under an optional title, with the caller's
 * width limit.
 */
#include "framework/content_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

ContentDialog* ContentDialog::open(QWidget* context, QWidget* content, const Options& options) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) {
    // The content was handed over; with no dialog to take it, it is deleted here.
    delete content;
    return nullptr;
  }
  return new ContentDialog(window, content, options);
}

ContentDialog::ContentDialog(QWidget* window, QWidget* content, const Options& options)
    : ModalOverlay(window, {.name = "content_dialog",
                            .title = options.title,
                            .dismissible = options.dismissible,
                            .minWidth = 240,
                            .maxWidth = options.maxWidth}) {
  QVBoxLayout* layout = nullptr;
  QWidget* box = ModalOverlay::box("content_dialog_box", &layout);
  layout->setContentsMargins(24, 20, 24, 16);
  if (!options.title.isEmpty())
    layout->addWidget(title(options.title, "content_dialog_title", box));
  // The box now owns the content and deletes it with the dialog.
  content->setParent(box);
  layout->addWidget(content);
  setContent(box);
}
