#pragma once

#include <QWidget>

namespace vendrix::host {

// The program's single top-level window. The application fills it; closing it ends the program
// even while other top-level windows (banners, dialogs) are still open.
class HostWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HostWindow(QWidget* parent = nullptr);

  // Saves what the user sees in the window's area to a PNG file.
  bool saveScreenshot(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vendrix::host
