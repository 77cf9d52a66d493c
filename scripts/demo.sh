#!/usr/bin/env bash
# The demo on a fresh Debian 12 machine: installs what is needed, builds natively, creates a job
# database, starts the shop simulator and calls the library's exports through the host stand-in.
# KVA_DEMO_SKIP_DEPS=1 skips the package installation on a machine that already has everything.
# Each call is one step below; a step is a title, the export and its arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build/demo
DEMO=$ROOT/scripts/demo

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
AKTE=$WORK/akte
mkdir -p "$HOSTDIR" "$AKTE" "$WORK/registry" "$WORK/fb-lock" "$WORK/fb-tmp"
export KORVANA_HOST_DIR=$HOSTDIR KORVANA_REGISTRY_DIR=$WORK/registry
export FIREBIRD_LOCK=$WORK/fb-lock FIREBIRD_TMP=$WORK/fb-tmp

echo "== job database"
DB=$WORK/auftrag.fdb
bash scripts/firebird/create_job_db.sh "$DB" >/dev/null
echo "$DB"

echo "== shop simulator (web pages over https with a certificate made here)"
export KVA_SHOP_SIM=$BUILD/tools/shop-sim/korvana-shop-sim
export SIM_PID_FILE=$WORK/sim.pid SIM_TLS_DIR=$WORK/tls
bash scripts/demo/shop_web_tls.sh "$SIM_TLS_DIR"
SHOP=$(sh tools/shop-sim/start.sh "$DEMO/scenario.json" "$WORK/requests.jsonl")
WEB=127.0.0.1:$(cat "$SIM_TLS_DIR/tlsport")
echo "$SHOP (web pages https://$WEB)"
printf '[kva_url]\r\nUrl=%s\r\n[kva_web]\r\nHost=%s\r\nCaDatei=%s\r\n' "$SHOP" "$WEB" \
  "$SIM_TLS_DIR/ca.pem" >"$HOSTDIR/kva_config.ini"

# A person at the terminal answers the windows; otherwise the scripted user of each step does.
CONSOLE=0
if [ -t 0 ]; then
  CONSOLE=1
fi

# host TITLE ANSWERS EXPORT ARGS...: one call of the stand-in; ANSWERS is the scripted user's
# file of the step (- for none: every window gets the unasked answer). The JSON it prints is
# kept in $WORK/last.json.
host() {
  local title=$1 answers=$2
  shift 2
  local ui=(--ui headless)
  if [ "$CONSOLE" = 1 ]; then
    ui=(--ui console)
  elif [ "$answers" != - ]; then
    ui+=(--answers "$answers")
  fi
  echo
  echo "== $title"
  echo "korvana-host $*"
  (cd "$HOSTDIR" && "$BUILD/bin/korvana-host" "$@" "${ui[@]}") | tee "$WORK/last.json" ||
    echo "(exit code $?)"
}

# out_values: the values the host received in the last call.
out_values() {
  python3 - "$WORK/last.json" <<'PY'
import json, sys
out = json.load(open(sys.argv[1]))
for key in ("result", "RP_Ergebnis", "RP_Kaufpreis", "RP_LabelText", "RP_MaxStd",
            "RP_MaxAufrufe", "RP_AufrufeToDo", "VergleichsmieteUeberschreiben", "error"):
    if key in out:
        print(f"  {key}: {out[key]!r}")
PY
}

# sql QUERY: reads the job database as the host does, with isql-fb.
sql() {
  printf 'SET HEADING OFF;\n%s;\n' "$1" |
    isql-fb -q -u SYSDBA -p masterkey "$DB" | sed '/^$/d'
}

DBARGS=(--Datenbank "$DB" --DBUser SYSDBA --DBPasswort masterkey)
LOGIN=(--Benutzer demo@korvana.example --Passwort demo-passwort)
# Order 6 of the job database: a detached house in Freiburg, procedure 16, building 106.
FAKTOR=(--AppHandle 1 --Datenbank "$DB" --DBNutzer SYSDBA --DBPW masterkey --IDAuftrag 6
  --IDVerfahren 16 --IDGebaeude 106 --Modul 8 "${LOGIN[@]}" --Dokumentenpfad "$AKTE"
  --TempPfad "$WORK" --ProgressWindow true --KaufmeldungAnzeigen true)

host "StarteKorvana without a host window: ends at once" - \
  StarteKorvana --AppHandle 0 --SV_Art 12
host "Geocoding with a wrong shop login: the error box" - \
  StarteKorvana_ablaufGeocoding --AppHandle 1 "${DBARGS[@]}" \
  --Benutzer demo@korvana.example --Passwort falsch --IDAuftrag 1

host "Comparable rent in information mode: price and free calls, nothing bought" - \
  StarteKorvana "${FAKTOR[@]}" --SV_Art 12 --DatenAnzeigen true
out_values

echo
echo "== comparable rent in the job database before the purchase"
sql "SELECT MIETE_STD_QM FROM MIETEINHEITEN WHERE ID_GEBAEUDE = 106"
host "Comparable rent bought through StarteKorvana" "$DEMO/kauf_vergleichsmiete.txt" \
  StarteKorvana "${FAKTOR[@]}" --SV_Art 12
echo "-- out-values"
out_values
echo "-- the job database now (read with isql-fb)"
sql "SELECT MIETE_STD_QM FROM MIETEINHEITEN WHERE ID_GEBAEUDE = 106"
sql "SELECT PFAD_DATEINAME, DATEIBESCHREIBUNG FROM DOKUMENTENMANAGER WHERE ID_AUFTRAG = 6"
echo "-- the receipt in the document folder"
ls -l "$AKTE"
for receipt in "$AKTE"/*.pdf; do
  [ -e "$receipt" ] && head -c 300 "$receipt" | tr -c '[:print:]\n' ' ' && echo
done

mkdir -p "$WORK/akte-701"
host "Online valuation through StarteKorvana (code 100, order 701): the checkout page is posted" \
  "$DEMO/answers.txt" StarteKorvana --AppHandle 1 --Datenbank "$DB" --DBNutzer SYSDBA \
  --DBPW masterkey --IDAuftrag 701 --IDVerfahren 711 --IDGebaeude 741 --SV_Art 100 --Modul 8 \
  "${LOGIN[@]}" --Dokumentenpfad "$WORK/akte-701" --TempPfad "$WORK" --ProgressWindow true
echo "Valuation PDF: $(ls "$WORK/akte-701" 2>/dev/null)"
sql "SELECT UID FROM KORVANA WHERE ID_AUFTRAG = 701 AND ID_GEBAEUDE = 741 AND DIENSTLEISTUNG = 100"
sql "SELECT ID_TGS, E_M_M, E_M_M_Q, E_M_M_R FROM KORVANA_OBS"

# The map product purchase: a shop simulator, host folder and registry store of its own.
bash scripts/demo/map_purchase.sh "$BUILD" "$DB" "$WORK"

echo
echo "== log of the calls ($HOSTDIR)"
find "$HOSTDIR" -maxdepth 1 -type f -name '*log*' -exec tail -n 8 {} +
