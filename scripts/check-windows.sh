#!/usr/bin/env bash
# Compiles and links the Windows-only sources that need no Qt (the host's platform layer, DPAPI,
# the program's resources) with the MinGW-w64 cross compiler. A Windows file that no longer
# compiles fails here, on Linux, on every test run. Nothing is run.
set -euo pipefail
cd "$(dirname "$0")/.."
CHECK_DIR="${VENDRIX_BUILD_DIR:-build}/windows-check"
cmake -S . -B "$CHECK_DIR" -G Ninja -DVENDRIX_WINDOWS_CHECK=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$CHECK_DIR"
echo "Windows sources compile and link (MinGW-w64)."
