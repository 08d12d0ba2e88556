#!/usr/bin/env bash
# Builds Vendrix and runs it against the stand-in company server on this machine.
# With a display the window stays open for use; without one (or with VENDRIX_HEADLESS=1) it runs
# under Xvfb, saves a screenshot of the window and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="$(cd "${VENDRIX_BUILD_DIR:-build}" && pwd)"
DEMO_DIR="${VENDRIX_DEMO_DIR:-$BUILD_DIR/demo}"
mkdir -p "$DEMO_DIR"

# The stand-in server picks a free port on 127.0.0.1 and stops when this script ends.
"$BUILD_DIR/vendrix_demo_server" --port 0 --parent-pid $$ --orders-dir "$DEMO_DIR/pedidos" \
  > "$DEMO_DIR/server.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q '^PORT ' "$DEMO_DIR/server.log" 2>/dev/null && break
  sleep 0.1
done
PORT=$(sed -n 's/^PORT //p' "$DEMO_DIR/server.log" | head -n 1)
if [ -z "$PORT" ]; then
  echo "O servidor de demonstração não iniciou:" >&2
  cat "$DEMO_DIR/server.log" >&2
  exit 1
fi

# A local FTP server receives the database backups ("Enviar Backup Local") in $DEMO_DIR/ftp, with
# a password made for this run and handed over in the environment (not on a command line).
# Without it the demo runs with no FTP account, and the backup answers no.
FTP_USER=vendrix
FTP_PASSWORD="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
mkdir -p "$DEMO_DIR/ftp"
FTP_USER="$FTP_USER" FTP_PASSWORD="$FTP_PASSWORD" /usr/bin/python3 -c '
import os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
contas = DummyAuthorizer()
contas.add_user(os.environ["FTP_USER"], os.environ["FTP_PASSWORD"], sys.argv[1], perm="elradfmwMT")
FTPHandler.authorizer = contas
servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
print("PORT", servidor.address[1], flush=True)
servidor.serve_forever()
' "$DEMO_DIR/ftp" > "$DEMO_DIR/ftp.log" 2>&1 &
FTP_PID=$!
trap 'kill $SERVER_PID $FTP_PID 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  grep -q '^PORT ' "$DEMO_DIR/ftp.log" 2>/dev/null && break
  sleep 0.1
done
FTP_PORT=$(sed -n 's/^PORT //p' "$DEMO_DIR/ftp.log" | head -n 1)
if [ -n "$FTP_PORT" ]; then
  export VENDRIX_FTP_HOST=127.0.0.1 VENDRIX_FTP_PORT="$FTP_PORT" VENDRIX_FTP_USER="$FTP_USER" \
    VENDRIX_FTP_PASSWORD="$FTP_PASSWORD" VENDRIX_FTP_FOLDER=backups
  echo "Servidor FTP dos backups: 127.0.0.1:$FTP_PORT (arquivos em $DEMO_DIR/ftp)"
else
  echo "Servidor FTP dos backups não iniciou; o backup responderá que falhou." >&2
fi

SHOT="$DEMO_DIR/vendrix.png"
# The demo keeps its store and databases in its own folder, not in the user's documents.
export VENDRIX_DATA_DIR="$DEMO_DIR/data" VENDRIX_DOCUMENTS="$DEMO_DIR/documentos"
ARGS=(--server-url="http://127.0.0.1:$PORT/apidados/" --server-cep-url="http://127.0.0.1:$PORT/viacep/"
      --screenshot="$SHOT" --screenshot-delay="${VENDRIX_SCREENSHOT_DELAY:-4000}")

echo "Servidor de demonstração: http://127.0.0.1:$PORT/apidados/"
echo "Usuário: demo    Senha: vendrix123    (outro representante: online / vendrix123)"
echo "Dados locais da demonstração: $DEMO_DIR"
if [ -n "${DISPLAY:-}" ] && [ "${VENDRIX_HEADLESS:-0}" != "1" ]; then
  "$BUILD_DIR/vendrix" "${ARGS[@]}" "$@"
else
  xvfb-run -a -s "-screen 0 1600x900x24" "$BUILD_DIR/vendrix" "${ARGS[@]}" --quit-after-screenshot "$@"
fi
echo "Captura da janela: $SHOT"
