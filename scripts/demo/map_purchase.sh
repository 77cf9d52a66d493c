#!/usr/bin/env bash
# The demo's map product purchase: buys map products for order 802 of the demo's job database
# through StarteKorvana_ablaufKaufeKartenprodukte, downloads the deliverable one, and prints the
# files in the order's report folder and the rows written.
# Usage: map_purchase.sh BUILD_FOLDER JOB_DATABASE WORK_FOLDER
# The shop simulator of this part runs with a scenario of its own and serves its web pages over
# https with a certificate made here, so that the terms check runs as with the real shop.
set -euo pipefail
BUILD=$1
DB=$2
WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
KARTEN=$WORK/karten
mkdir -p "$KARTEN/host" "$KARTEN/registry" "$KARTEN/tls"
SIM_PID=

stop_sim() {
  if [ -n "$SIM_PID" ]; then
    kill "$SIM_PID" 2>/dev/null || true
  fi
}
trap stop_sim EXIT

echo
echo "== Map product purchase: certificate for the shop's web pages"
TLS=$KARTEN/tls
bash "$HERE/shop_web_tls.sh" "$TLS"

echo "== Map product purchase: shop simulator"
"$BUILD/tools/shop-sim/korvana-shop-sim" --scenario "$HERE/map_scenario.json" \
  --port-file "$KARTEN/port" --tls-cert "$TLS/cert.pem" --tls-key "$TLS/key.pem" \
  --tls-port-file "$KARTEN/tlsport" >/dev/null &
SIM_PID=$!
for _ in $(seq 50); do
  [ -s "$KARTEN/port" ] && [ -s "$KARTEN/tlsport" ] && break
  sleep 0.1
done
SHOP=http://127.0.0.1:$(cat "$KARTEN/port")
WEB=127.0.0.1:$(cat "$KARTEN/tlsport")
echo "$SHOP (web pages https://$WEB)"
printf '[kva_url]\r\nUrl=%s\r\n[kva_web]\r\nHost=%s\r\nCaDatei=%s\r\n' "$SHOP" "$WEB" \
  "$TLS/ca.pem" >"$KARTEN/host/kva_config.ini"

# The report folder of the Ravix2000 host (module 18), in the file-backed registry store.
REPORTS=$KARTEN/Gutachten
printf 'K\tSoftware\\\\Ostavin\\\\Ravix2000\\\\Dateiablage\nS\tGutachten\t%s\n' "$REPORTS" \
  >"$KARTEN/registry/hive"

echo
echo "== StarteKorvana_ablaufKaufeKartenprodukte (order 802, answers: $HERE/map_answers.txt)"
(cd "$KARTEN/host" && KORVANA_HOST_DIR=$KARTEN/host KORVANA_REGISTRY_DIR=$KARTEN/registry \
  "$BUILD/bin/korvana-host" StarteKorvana_ablaufKaufeKartenprodukte --AppHandle 1 \
  --Datenbank "$DB" --DBUser SYSDBA --DBPasswort masterkey --Benutzer demo@korvana.example \
  --Passwort demo-passwort --Modul 18 --IDAuftrag 802 \
  --ui headless --answers "$HERE/map_answers.txt") || echo "(exit code $?)"

echo
echo "== Files in the report folder of order 802 ($REPORTS)"
find "$REPORTS" -type f -printf '%P  %s bytes\n' | sort

echo
echo "== Rows written"
isql-fb -q -user SYSDBA -password masterkey "$DB" <<'SQL'
SELECT ID, TRANSAKTIONSID, ZUGRIFFSLOGID, SERVICEID, ABGESCHLOSSEN FROM KORVANA_PRODUKTE
  WHERE IDAUFTRAG = 802 ORDER BY ID;
SELECT ID, DOKUMENTEN_TYP, DATEIBESCHREIBUNG, PFAD_DATEINAME FROM DOKUMENTENMANAGER
  WHERE ID_AUFTRAG = 802 ORDER BY ID;
SQL
