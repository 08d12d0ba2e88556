#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (unit, widget, integration, end-to-end,
# the Debian package) and the cross-compile check of the Windows sources.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The layering (no screen header in the core, no page reaching the database, no folder cycle in
# the core) is read from the sources: it fails before anything is built.
bash scripts/check-layers.sh
# No lambda or braced list built inside a co_await (g++ 12 destroys them twice).
bash scripts/check-co-await.sh
bash scripts/build.sh
# The Windows-only files cannot be built here with Qt; they are cross-compiled instead.
bash scripts/check-windows.sh
BUILD_DIR="${VENDRIX_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# Twice as many tests as cores at once: most tests spend their time waiting on a server, a child
# process or the disk.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(( $(nproc) * 2 ))" --timeout 600
