#pragma once

class QWidget;

// The modal loader of a screen: a veil of white at 54% over the screen's window with the
// three-arched-circles animation, which the user cannot dismiss. Calls are paired through the
// screen's own flag: a second show, or a hide without a show, does nothing.
namespace Loader {

void show(QWidget* page, bool& flag);
void hide(QWidget* page, bool& flag);
// The loader `page` has open, if any (for tests).
QWidget* overlayOf(const QWidget* page);

}  // namespace Loader
