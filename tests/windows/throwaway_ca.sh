#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# throwaway_ca.sh FOLDER: a certificate authority made for one check (FOLDER/ca.pem) and a
# code-signing certificate it issued (FOLDER/cert.pem) with its key (FOLDER/key.pem).
set -euo pipefail
folder="$1"
mkdir -p "$folder"
cd "$folder"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca-key.pem -out ca.pem -days 2 \
    -subj "/CN=Lampbench throwaway CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout key.pem -out cert.csr \
    -subj "/CN=The Lampbench developers" 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=codeSigning" >cert.ext
openssl x509 -req -in cert.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
    -extfile cert.ext -out cert.pem 2>/dev/null
rm -f cert.csr cert.ext ca.srl
