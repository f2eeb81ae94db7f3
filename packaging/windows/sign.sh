#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sign.sh FILE: signs the Windows program FILE in place with Authenticode (osslsigncode):
# the certificate (PEM, with the chain up to the root but that one) $LAMPBENCH_SIGN_CERT,
# its key (PEM) $LAMPBENCH_SIGN_KEY, time-stamped by $LAMPBENCH_SIGN_TIMESTAMP (an RFC 3161
# server's URL) when that is set. Without a time-stamp the signing time is
# $SOURCE_DATE_EPOCH, so that signing one file twice gives the same bytes. Status 0 once
# FILE is signed; otherwise FILE is as it was.
set -euo pipefail
file="$1"
signed="$file.signed"
options=(-certs "$LAMPBENCH_SIGN_CERT" -key "$LAMPBENCH_SIGN_KEY" -h sha256
    -n Lampbench -i https://www.example.org/)
if [ -n "${LAMPBENCH_SIGN_TIMESTAMP:-}" ]; then
    options+=(-ts "$LAMPBENCH_SIGN_TIMESTAMP")
else
    options+=(-time "${SOURCE_DATE_EPOCH:?}")
fi
rm -f "$signed"
if ! words="$(osslsigncode sign "${options[@]}" -in "$file" -out "$signed" 2>&1)"; then
    rm -f "$signed"
    echo "sign.sh: $file could not be signed: $words" >&2
    exit 1
fi
mv "$signed" "$file"
