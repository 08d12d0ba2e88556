// COM for the GUI thread, apartment-threaded as the shell's dialogs and file associations need.
#include <objbase.h>

#include "platform/platform.h"

namespace vendrix::platform {

ComApartment::ComApartment() {
  // S_FALSE (already initialised on this thread) also needs a matching uninitialise.
  initialised_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment() {
  if (initialised_) ::CoUninitialize();
}

}  // namespace vendrix::platform
