// Standard output of a GUI-subsystem program goes nowhere unless it is tied to a console: the
// application's diagnostic lines should appear in the command prompt that started the program,
// or in a console of its own when a debugger runs it.
// clang-format off
#include <windows.h>
#include <io.h>
// clang-format on

#include <cstdio>
#include <iostream>

#include "platform/platform.h"

namespace vendrix::platform {
namespace {

// True when the stream already leads somewhere (a file or a pipe set up by the parent), in which
// case it is left alone.
bool isConnected(FILE* stream) {
  const int fd = _fileno(stream);
  return fd >= 0 && _get_osfhandle(fd) >= 0;
}

void reopenOnConsole(FILE* stream, int descriptor) {
  if (isConnected(stream)) return;
  FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) {
    _dup2(_fileno(stream), descriptor);
  }
}

}  // namespace

void setUpConsole() {
  bool haveConsole = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
  if (!haveConsole && ::IsDebuggerPresent()) haveConsole = ::AllocConsole() != FALSE;
  if (haveConsole) {
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    // The C++ streams follow the reopened C streams.
    std::ios::sync_with_stdio();
  }
  // The Microsoft C runtime treats line buffering as full buffering: write through instead.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace vendrix::platform
