#!/usr/bin/env bash
# Stops the server that start_server.sh started and removes its folder.
set -euo pipefail
CURRENT="${TMPDIR:-/tmp}/kva_fbserver.current"
ROOT=${KVA_FB_SERVER_ROOT:-$(cat "$CURRENT" 2>/dev/null || true)}
[ -n "$ROOT" ] && [ -d "$ROOT" ] || exit 0
if [ -f "$ROOT/server.pid" ]; then
  PID=$(cat "$ROOT/server.pid")
  kill "$PID" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
fi
rm -rf "$ROOT"
# The pointer goes only when it names this server: another run may have started one since.
if [ "$(cat "$CURRENT" 2>/dev/null || true)" = "$ROOT" ]; then
  rm -f "$CURRENT"
fi
