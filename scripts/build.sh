#!/usr/bin/env bash
# Configures and builds Vendrix into ./build (or $VENDRIX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VENDRIX_BUILD_DIR:-build}"
LAUNCHER=()
# A compiler cache, when the machine has one, makes rebuilds of other work trees cheap.
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${VENDRIX_BUILD_TYPE:-RelWithDebInfo}" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
