#pragma once

class ModalOverlay;
class QWidget;

// What keyboard and screen-reader users need from every screen, beyond the accessible names the
// screens give their controls. Qt hands what is set here to the platform's accessibility
// interface (AT-SPI on Linux, UI Automation on Windows).
namespace Accessibility {

// Once per process, before the first window is shown:
// - an overlay is a modal dialog, and while it is open a screen reader sees nothing of what it
//   covers;
// - a banner is an alert;
// - a button that opens a list of choices (the payment term, the sort order) shows the list
//   among its children, and its name says what is chosen;
// - Enter on a focused button presses it, as Space does.
void install();

// An overlay opened or closed: what a screen reader sees of what it covers has changed.
void coverChanged(ModalOverlay* overlay);

// A message that appeared by itself (a banner): screen readers announce it.
void announce(QWidget* alert);

}  // namespace Accessibility
