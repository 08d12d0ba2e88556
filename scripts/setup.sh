#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Vendrix need.
# Non-interactive and idempotent: packages already present are left alone.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  # A faster linker and a compiler cache: the first build links in seconds, later ones reuse it.
  mold ccache
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-translations-l10n qcoro-qt6-dev
  qt6-multimedia-dev
  libsqlite3-dev sqlite3 libsodium-dev libcurl4-openssl-dev libzxing-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-pyftpdlib poppler-utils qpdf xvfb xauth libgl-dev
  qrencode zint
  # The screen-reader check (scripts/check-atspi.sh): the AT-SPI registry and its Python client.
  at-spi2-core dbus python3-pyatspi xdotool
  fonts-dejavu-core fonts-mplus
  # The Debian package (cpack, dpkg-shlibdeps) and the Windows cross-compile check.
  dpkg-dev file g++-mingw-w64-x86-64-posix
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
