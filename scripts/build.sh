#!/usr/bin/env bash
# Configures and builds Vendrix into ./build (or $VENDRIX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VENDRIX_BUILD_DIR:-build}"
LAUNCHER=()
# A compiler cache (scripts/setup.sh installs one) makes rebuilds and other work trees cheap. The
# precompiled headers are cached as well once ccache is told to accept them.
if command -v ccache >/dev/null; then
  LAUNCHER=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
# The benchmarks (bench/) are built when asked for: VENDRIX_BENCH=1 bash scripts/build.sh.
OPTIONS=()
if [ -n "${VENDRIX_BENCH:-}" ]; then
  OPTIONS+=("-DVENDRIX_BUILD_BENCH=$([ "$VENDRIX_BENCH" = 0 ] && echo OFF || echo ON)")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${VENDRIX_BUILD_TYPE:-RelWithDebInfo}" \
  "${LAUNCHER[@]}" "${OPTIONS[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
