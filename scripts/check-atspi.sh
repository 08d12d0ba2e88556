#!/usr/bin/env bash
# Checks the program through the platform's accessibility interface, as a screen reader sees it:
# under Xvfb and a private D-Bus session (with the AT-SPI registry), against the stand-in server,
# scripts/atspi_order.py logs in and makes an order finding every control by its name.
# Needs the build (scripts/build.sh) and python3-pyatspi, at-spi2-core, xvfb, xdotool
# (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in xvfb-run dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "skipped: python3-pyatspi is not installed (scripts/setup.sh)"; exit 77; }
BUILD_DIR="$(cd "${VENDRIX_BUILD_DIR:-build}" && pwd)"
WORK="$(mktemp -d)"
trap 'kill ${SERVER_PID:-} 2>/dev/null || true; rm -rf "$WORK"' EXIT

"$BUILD_DIR/vendrix_demo_server" --port 0 --parent-pid $$ --orders-dir "$WORK/pedidos" \
  > "$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 100); do
  grep -q '^PORT ' "$WORK/server.log" 2>/dev/null && break
  sleep 0.1
done
PORT=$(sed -n 's/^PORT //p' "$WORK/server.log" | head -n 1)
[ -n "$PORT" ] || { cat "$WORK/server.log" >&2; exit 1; }

export VENDRIX_DATA_DIR="$WORK/data" VENDRIX_DOCUMENTS="$WORK/documentos" \
  VENDRIX_DOWNLOADS="$WORK/downloads" VENDRIX_OPENER_LOG="$WORK/opened.log" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 QT_QPA_PLATFORM=xcb

xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
  set -u
  "$0" --server-url="http://127.0.0.1:$1/apidados/" --server-cep-url="http://127.0.0.1:$1/viacep/" \
    > "$2/vendrix.log" 2>&1 &
  APP=$!
  /usr/bin/python3 "$3"
  RC=$?
  [ $RC -eq 0 ] || { echo "--- vendrix:"; tail -n 30 "$2/vendrix.log"; }
  kill $APP 2>/dev/null
  wait $APP 2>/dev/null
  exit $RC
' "$BUILD_DIR/vendrix" "$PORT" "$WORK" "$(pwd)/scripts/atspi_order.py"
