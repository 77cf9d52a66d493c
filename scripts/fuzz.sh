#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a while on a small
# seed corpus generated there. Exits non-zero when a fuzzer finds a fault.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-45}"

CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKVA_FUZZ=ON -DKVA_TESTS=OFF
cmake --build "$BUILD" --target soap_response_fuzzer wsdl_fuzzer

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

status=0
for target in soap_response_fuzzer wsdl_fuzzer; do
  mkdir -p "$BUILD/artifacts" "$BUILD/corpus/$target"
  echo "== $target (${SECONDS_PER_TARGET}s)"
  if ! "$BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -dict="$BUILD/xml.dict" \
      -artifact_prefix="$BUILD/artifacts/$target-" -print_final_stats=1 \
      "$BUILD/corpus/$target"; then
    echo "!! $target found a fault; see $BUILD/artifacts" >&2
    status=1
  fi
done
exit $status
