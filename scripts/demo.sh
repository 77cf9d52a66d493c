#!/usr/bin/env bash
# The demo on a fresh Debian 12 machine: installs what is needed, builds natively, creates a job
# database, starts the shop simulator and calls the library's exports through the host stand-in.
# KVA_DEMO_SKIP_DEPS=1 skips the package installation on a machine that already has everything.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build/demo

if [ "${KVA_DEMO_SKIP_DEPS:-0}" != 1 ]; then
  bash scripts/install_deps.sh
fi

echo "== build (Release, build/demo)"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVA_SANITIZE=OFF -DKVA_TESTS=OFF \
  >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target korvana korvana-host korvana-shop-sim

WORK=$(mktemp -d /tmp/korvana-demo.XXXXXX)
SIM_PID_FILE=$WORK/sim.pid
cleanup() {
  if [ -s "$SIM_PID_FILE" ]; then
    kill "$(cat "$SIM_PID_FILE")" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The host program's folder holds "kva_config.ini" and the first log file; the registry store
# is a folder of its own. The stand-in runs with the host folder as its current folder, as a
# host program started from its own folder does.
HOSTDIR=$WORK/host
mkdir -p "$HOSTDIR" "$WORK/registry" "$WORK/fb-lock" "$WORK/fb-tmp"
export KORVANA_HOST_DIR=$HOSTDIR KORVANA_REGISTRY_DIR=$WORK/registry
export FIREBIRD_LOCK=$WORK/fb-lock FIREBIRD_TMP=$WORK/fb-tmp

echo "== job database"
DB=$WORK/auftrag.fdb
bash scripts/firebird/create_job_db.sh "$DB" >/dev/null
echo "$DB"

echo "== shop simulator (web pages over https with a certificate made here)"
export KVA_SHOP_SIM=$BUILD/tools/shop-sim/korvana-shop-sim
export SIM_PID_FILE SIM_TLS_DIR=$WORK/tls
bash scripts/demo/shop_web_tls.sh "$SIM_TLS_DIR"
SHOP=$(sh tools/shop-sim/start.sh "$ROOT/scripts/demo/scenario.json")
WEB=127.0.0.1:$(cat "$SIM_TLS_DIR/tlsport")
echo "$SHOP (web pages https://$WEB)"
printf '[kva_url]\r\nUrl=%s\r\n[kva_web]\r\nHost=%s\r\nCaDatei=%s\r\n' "$SHOP" "$WEB" \
  "$SIM_TLS_DIR/ca.pem" >"$HOSTDIR/kva_config.ini"

UI=(--ui headless --answers "$ROOT/scripts/demo/answers.txt")
if [ -t 0 ]; then
  UI=(--ui console)
fi

host() {
  local title=$1
  shift
  echo
  echo "== $title"
  echo "korvana-host $*"
  (cd "$HOSTDIR" && "$BUILD/bin/korvana-host" "$@" "${UI[@]}") || echo "(exit code $?)"
}

DBARGS=(--Datenbank "$DB" --DBUser SYSDBA --DBPasswort masterkey)
host "StarteKorvana without a host window: ends at once" \
  StarteKorvana --AppHandle 0 --SV_Art 12
host "Geocoding with a wrong shop login: the error box" \
  StarteKorvana_ablaufGeocoding --AppHandle 1 "${DBARGS[@]}" \
  --Benutzer demo@korvana.example --Passwort falsch --IDAuftrag 1
host "Geocoding with the right login: reaches the step a later version brings" \
  StarteKorvana_ablaufGeocoding --AppHandle 1 "${DBARGS[@]}" \
  --Benutzer demo@korvana.example --Passwort demo-passwort --IDAuftrag 1
host "Comparable rent through StarteKorvana: reaches the factor flow" \
  StarteKorvana --AppHandle 1 --Datenbank "$DB" --DBNutzer SYSDBA --DBPW masterkey \
  --IDAuftrag 1 --IDVerfahren 10 --IDGebaeude 100 --SV_Art 12 --Modul 8 \
  --Benutzer demo@korvana.example --Passwort demo-passwort --Dokumentenpfad "$WORK" \
  --TempPfad "$WORK" --ProgressWindow true

mkdir -p "$WORK/akte-701"
host "Online valuation through StarteKorvana (code 100, order 701): the checkout page is posted" \
  StarteKorvana --AppHandle 1 --Datenbank "$DB" --DBNutzer SYSDBA --DBPW masterkey \
  --IDAuftrag 701 --IDVerfahren 711 --IDGebaeude 741 --SV_Art 100 --Modul 8 \
  --Benutzer demo@korvana.example --Passwort demo-passwort --Dokumentenpfad "$WORK/akte-701" \
  --TempPfad "$WORK" --ProgressWindow true
echo "Valuation PDF: $(ls "$WORK/akte-701" 2>/dev/null)"
isql-fb -q -user SYSDBA -password masterkey "$DB" <<'SQL'
SELECT UID FROM KORVANA WHERE ID_AUFTRAG = 701 AND ID_GEBAEUDE = 741 AND DIENSTLEISTUNG = 100;
SELECT ID_TGS, E_M_M, E_M_M_Q, E_M_M_R FROM KORVANA_OBS;
SQL

# The map product purchase: a shop simulator, host folder and registry store of its own.
bash scripts/demo/map_purchase.sh "$BUILD" "$DB" "$WORK"

echo
echo "== log of the calls ($HOSTDIR)"
find "$HOSTDIR" -maxdepth 1 -type f -name '*log*' -exec tail -n 8 {} +
