#pragma once

#include <QString>

class QWidget;

// A blocking progress notice: the text in white over the theme's primary colour at 20%, with a
// spinning circle, on a dark veil over the window. It does not wait: show() returns at once and
// dismiss() closes it. Only one is open at a time.
namespace ProgressDialog {

void show(QWidget* window, const QString& text);
void dismiss();
// The open dialog's panel, or null (for tests).
QWidget* current();

}  // namespace ProgressDialog
