#!/usr/bin/env bash
# Starts a Firebird server on loopback with its own configuration and security database in a
# temporary folder (never the system service) and prints the export lines the tests read:
#   eval "$(scripts/firebird/start_server.sh)"
# Stop it with scripts/firebird/stop_server.sh.
set -euo pipefail

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
SERVER=/usr/sbin/firebird
PORT=${KVA_FB_PORT:-$(( 30500 + RANDOM % 1000 ))}
PASSWORD=${KVA_FB_SERVER_PASSWORD:-kva-test-$RANDOM$RANDOM}
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kva_fbserver.XXXXXX")

if [ ! -x "$SERVER" ]; then
  echo "echo 'Firebird server not installed (package firebird3.0-server); server tests are skipped' >&2"
  exit 0
fi

mkdir -p "$ROOT/lock" "$ROOT/tmp" "$ROOT/data"
for item in firebird.msg plugins UDF lib; do
  ln -s "$FB_LIB/$item" "$ROOT/$item"
done
# The character-set module must be a real file below the root (a link is not accepted).
mkdir -p "$ROOT/intl"
cp "$FB_LIB/intl/libfbintl.so" "$ROOT/intl/"
cp /etc/firebird/3.0/fbintl.conf "$ROOT/intl/"
cp /etc/firebird/3.0/plugins.conf "$ROOT/"
: > "$ROOT/databases.conf"
cat > "$ROOT/firebird.conf" <<CONF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $ROOT/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
CONF

export FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock FIREBIRD_TMP=$ROOT/tmp
# The security database is created and given its administrator by the embedded engine.
isql-fb -q -user SYSDBA >"$ROOT/setup.log" 2>&1 <<SQL
CREATE DATABASE '$ROOT/security3.fdb';
CREATE USER SYSDBA PASSWORD '$PASSWORD';
COMMIT;
SQL

"$SERVER" >"$ROOT/server.log" 2>&1 &
echo $! > "$ROOT/server.pid"
for _ in $(seq 1 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
    break
  fi
  sleep 0.1
done

echo "$ROOT" > "${TMPDIR:-/tmp}/kva_fbserver.current"
echo "export KVA_FB_SERVER_ROOT='$ROOT'"
echo "export KVA_FB_SERVER_PREFIX='localhost/$PORT:'"
echo "export KVA_FB_USER='SYSDBA'"
echo "export KVA_FB_PASSWORD='$PASSWORD'"
