#include "host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>

namespace vendrix::host {

HostWindow::HostWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("vendrix"));
}

bool HostWindow::saveScreenshot(const QString& path) {
  // The screen's picture also holds banners and dialogs that are windows of their own; when the
  // window is not wholly on the screen, or the platform cannot read the screen, the window is
  // drawn on its own.
  QPixmap shot;
  if (QScreen* current = screen()) {
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    if (current->geometry().contains(area)) {
      shot = current->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    }
  }
  if (shot.isNull()) shot = grab();
  return shot.save(path, "PNG");
}

void HostWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }
}

}  // namespace vendrix::host
