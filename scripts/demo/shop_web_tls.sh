#!/usr/bin/env bash
# Makes a certificate authority and a certificate for 127.0.0.1 signed by it, for the shop
# simulator's web pages over https: FOLDER/ca.pem (the authority "kva_web"/"CaDatei" names),
# FOLDER/cert.pem and FOLDER/key.pem (the simulator's --tls-cert and --tls-key).
# Usage: shop_web_tls.sh FOLDER
set -euo pipefail
TLS=${1:?usage: shop_web_tls.sh FOLDER}
mkdir -p "$TLS"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj '/CN=Korvana Demo CA' \
  -keyout "$TLS/ca-key.pem" -out "$TLS/ca.pem" >/dev/null 2>&1
printf 'subjectAltName=IP:127.0.0.1\n' >"$TLS/ext"
openssl req -new -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' -keyout "$TLS/key.pem" \
  -out "$TLS/csr" >/dev/null 2>&1
openssl x509 -req -in "$TLS/csr" -CA "$TLS/ca.pem" -CAkey "$TLS/ca-key.pem" -CAcreateserial \
  -days 1 -extfile "$TLS/ext" -out "$TLS/cert.pem" >/dev/null 2>&1
