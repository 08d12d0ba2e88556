#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace vendrix::host {

// Applies the window frame's colour again when the desktop colour scheme changes.
class ColourSchemeFilter : public QAbstractNativeEventFilter {
 public:
  explicit ColourSchemeFilter(QWidget* window) : window_(window) {}
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace vendrix::host
