#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a while on a small
# seed corpus generated there, FUZZ_JOBS targets at a time. Each target's whole output goes to
# build/fuzz/logs/<target>.log; only a summary per target is printed (runs, coverage, corpus,
# memory, faults), and the end of the log of a target that found a fault.
# Exits non-zero when a fuzzer finds a fault.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-35}"
JOBS="${FUZZ_JOBS:-2}"
TARGETS=(soap_response_fuzzer wsdl_fuzzer large_base64_fuzzer xml_markup_lexer_fuzzer ini_fuzzer
  db_text_fuzzer)
LOGS="$BUILD/logs"

mkdir -p "$LOGS"
echo "== building the fuzz targets (log: $LOGS/build.log)"
if ! { CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVA_FUZZ=ON -DKVA_TESTS=OFF &&
  cmake --build "$BUILD" --target fuzzers; } >"$LOGS/build.log" 2>&1; then
  tail -n 40 "$LOGS/build.log" >&2
  exit 1
fi

seed() { # seed <target> <name> <content>
  mkdir -p "$BUILD/corpus/$1"
  printf '%s' "$3" >"$BUILD/corpus/$1/$2"
}

ENV='<?xml version="1.0" encoding="UTF-8"?><S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body>'
END='</S:Body></S:Envelope>'
RSP='<ns2:fuzzResponse xmlns:ns2="http://ws.korvana.example/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
FIX='<gutscheinValid>true</gutscheinValid><erlaubeKostenloseAbrufeDiffStunden>1</erlaubeKostenloseAbrufeDiffStunden><erlaubeKostenloseAbrufeAnzahl>2</erlaubeKostenloseAbrufeAnzahl><anzahlOffenerKostenloserAbrufe>3</anzahlOffenerKostenloserAbrufe><istKartenprodukt>false</istKartenprodukt>'

seed soap_response_fuzzer services "$ENV$RSP<return><idservice>12</idservice><preis>1.5</preis><name>M</name><attributeWS><cID>1</cID><cValue>x</cValue></attributeWS><attributeWS xsi:nil=\"true\"/><adresseWS><ort>K</ort></adresseWS><coordinatesWS><lat>50.1</lat><lon>-6e1</lon><qualitaet>3</qualitaet></coordinatesWS><status>DATEN_VORHANDEN</status><ergebnis><a>1.25</a></ergebnis>$FIX</return></ns2:fuzzResponse>$END"
seed soap_response_fuzzer records "$ENV$RSP<karte><status>OK</status><aktualitaet>2024</aktualitaet><ergebnis>iVBO
Rw==</ergebnis><report/></karte><vornix><adresse><plz>1</plz></adresse><erbbaurecht>1</erbbaurecht></vornix><standort><position><lat>INF</lat><lon>NaN</lon><qualitaet>-1</qualitaet></position></standort><bytes><byteArrayValue>QUJD</byteArrayValue></bytes><text><stringValue>a&amp;b</stringValue><statusValue>FEHLER</statusValue></text><pdf>JVBERi0=</pdf><version><![CDATA[1.0]]></version><state>STORNIERT</state><valid>true</valid></ns2:fuzzResponse>$END"
seed soap_response_fuzzer fault "$ENV<S:Fault><faultcode>S:Server</faultcode><faultstring>Fehler</faultstring><detail><x/></detail></S:Fault>$END"
seed soap_response_fuzzer truncated "$ENV$RSP<return><idservice>1"
seed soap_response_fuzzer html '<html><head><title>502</title></head><body>Bad Gateway<br></body></html>'

seed wsdl_fuzzer wsdl '<?xml version="1.0"?><definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"><types/><service name="WebShopAbrechnungWSService"><port name="Other"><soap:address location="http://a/"/></port><port name="WebShopAbrechnungWSPort" binding="b"><soap:address location="https://shop.example/ep"/></port></service></definitions>'
seed wsdl_fuzzer other '<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"><service name="X"/></definitions>'

cat >"$BUILD/xml.dict" <<'DICT'
"<"
">"
"</"
"/>"
"&amp;"
"<![CDATA["
"]]>"
"xmlns:"
"xsi:nil=\"true\""
"=\""
"Envelope"
"Body"
"Fault"
"faultstring"
"fuzzResponse"
"return"
"definitions"
"service"
"port"
"address"
"location"
"http://schemas.xmlsoap.org/soap/envelope/"
"http://schemas.xmlsoap.org/wsdl/"
"http://schemas.xmlsoap.org/wsdl/soap/"
DICT

# The structure-aware target reads its choices from the first bytes: layout, piece size (2),
# announced size, position (2), foreign character, size kind, size (2), then the payload seed.
# These seeds ask for payloads of about 1 and 1.5 MiB, announced right and too small, and one
# with line breaks and a foreign character.
seed_bytes() { # seed_bytes <target> <name> <printf format>
  mkdir -p "$BUILD/corpus/$1"
  printf "$3" >"$BUILD/corpus/$1/$2"
}
seed_bytes large_base64_fuzzer big '\x00\x10\x00\x01\x00\x00\x00\x03\xa0\x00Korvana'
seed_bytes large_base64_fuzzer huge-small-pieces '\x00\x00\x40\x02\x00\x00\x00\x03\xff\xf0\x89PNG'
seed_bytes large_base64_fuzzer lines-foreign '\x03\x01\x00\x01\x4c\x12\x34*\x03\x60\x00ab'
seed_bytes large_base64_fuzzer small '\x00\x00\x01\x00\x00\x00\x00\x00\x00\x30x'

seed xml_markup_lexer_fuzzer document $'\x05'"$ENV<a b='1' c=\"&amp;&#x41;\"><!-- x --><![CDATA[<]]><?pi x?>t&lt;</a><e/>$END"
seed xml_markup_lexer_fuzzer doctype $'\x02<!DOCTYPE x [<!ENTITY e "v">]><x>&e;</x>'
seed xml_markup_lexer_fuzzer cut $'\x07<a><b attr="x'

seed ini_fuzzer config $'kva_url|Url\r\n; Kommentar\r\n[kva_url]\r\nUrl = http://127.0.0.1:8080 \r\n[kva_timeout]\r\nEmpfang=60000\r\n'
seed ini_fuzzer bom $'\xEF\xBB\xBF[KVA_URL]\nurl=\xC3\xA4\n[ kva_timeout ]\nEmpfang'
seed ini_fuzzer cp1252 $'[kva_url]\nUrl=\xe4\x80\x81\n'

seed db_text_fuzzer number '1.234,56'
seed db_text_fuzzer dot '-12.5e3'
seed db_text_fuzzer date '24.12.2026 08:00:00'
seed db_text_fuzzer text $'Stra\xdfe \x80 \x81 \xc3\xa4'

# One line per target from the end of its log.
summary() { # summary <target> <exit status>
  local log="$LOGS/$1.log" runs cov ft corpus rss crashes
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  corpus=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  rss=$(grep -oE 'stat::peak_rss_mb: *[0-9]+' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  crashes=$(find "$BUILD/artifacts" -name "$1-*" ! -name "$1-slow-unit-*" -newer "$LOGS/start" |
    wc -l)
  slow=$(find "$BUILD/artifacts" -name "$1-slow-unit-*" -newer "$LOGS/start" | wc -l)
  printf '%-26s runs %-9s coverage %-6s features %-6s corpus %-12s peak %s MB, faults %s, slow %s\n' \
    "$1" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "${rss:-?}" "$crashes" "$slow"
  if [ "$2" -ne 0 ]; then
    echo "!! $1 found a fault; artifacts in $BUILD/artifacts, whole log $log; its end:" >&2
    tail -n 40 "$log" >&2
  fi
}

run_target() { # run_target <target>
  local dict=()
  case "$1" in
    soap_response_fuzzer | wsdl_fuzzer | xml_markup_lexer_fuzzer) dict=(-dict="$BUILD/xml.dict") ;;
  esac
  "$BUILD/fuzz/$1" -max_total_time="$SECONDS_PER_TARGET" "${dict[@]}" \
    -artifact_prefix="$BUILD/artifacts/$1-" -print_final_stats=1 -max_len=4096 \
    "$BUILD/corpus/$1" >"$LOGS/$1.log" 2>&1
}

mkdir -p "$BUILD/artifacts"
touch "$LOGS/start"
echo "== fuzzing ${#TARGETS[@]} targets, ${SECONDS_PER_TARGET}s each, $JOBS at a time (logs: $LOGS)"
status=0
for ((i = 0; i < ${#TARGETS[@]}; i += JOBS)); do
  batch=("${TARGETS[@]:i:JOBS}")
  pids=()
  for target in "${batch[@]}"; do
    mkdir -p "$BUILD/corpus/$target"
    run_target "$target" &
    pids+=($!)
  done
  for j in "${!batch[@]}"; do
    result=0
    wait "${pids[j]}" || result=$?
    summary "${batch[j]}" "$result"
    [ "$result" -eq 0 ] || status=1
  done
done
exit $status
