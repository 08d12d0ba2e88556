#include "colour_scheme_filter.h"

#include "platform/platform.h"

namespace vendrix::host {

bool ColourSchemeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "windows_generic_MSG" || !window_) return false;
  if (platform::isColourSchemeChange(message)) {
    platform::applyFrameTheme(static_cast<platform::NativeWindow>(window_->winId()));
  }
  return false;  // the toolkit handles the message as usual
}

}  // namespace vendrix::host
