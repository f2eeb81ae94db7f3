# SPDX-License-Identifier: MIT
# The signed packaging, checked against the certificate authority that issued its
# certificate (made for the check by throwaway_ca.sh): the two programs, the installer and,
# once installed under Wine (in a prefix made for the run), the uninstaller each carry a
# signature that osslsigncode verifies against that authority and no other; the unsigned
# packaging carries none; and a program signed twice is the same bytes. Run by
# scripts/wine-run --script, inside its mount namespace:
#   signing.sh SIGNED-SETUP SIGNED-STAGE CA-FOLDER UNSIGNED-SETUP UNSIGNED-STAGE
set -uo pipefail
setup="$(realpath "$1")" stage="$(realpath "$2")" ca="$(realpath "$3")"
unsigned_setup="$(realpath "$4")" unsigned_stage="$(realpath "$5")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
work="$(mktemp -d)"
cd "$work"
source "$here/checks.sh"
trap checks_cleanup EXIT
flock "$WINEPREFIX.lock" bash -c 'wineserver --wait 2>/dev/null; rm -rf "$WINEPREFIX"'
drive="$WINEPREFIX/drive_c"

# signed NAME FILE: FILE's signature verifies against the throwaway authority, its signer
# being the Lampbench developers, and against no other authority.
signed() {
    local name="$1" file="$2"
    if ! osslsigncode verify -CAfile "$ca/ca.pem" -in "$file" >"$work/verify" 2>&1; then
        fail "$name: its signature does not verify:" "$(tail -n 5 "$work/verify")"
    elif ! grep -q 'Subject: /CN=The Lampbench developers' "$work/verify"; then
        fail "$name: signed by another:" "$(grep 'Subject:' "$work/verify")"
    elif osslsigncode verify -CAfile /etc/ssl/certs/ca-certificates.crt -in "$file" >/dev/null 2>&1; then
        fail "$name: its signature verifies against the system's authorities too"
    else
        pass "$name is signed by the Lampbench developers' certificate"
    fi
}

echo "-- the signed packaging"
signed "lampbench.exe" "$stage/lampbench.exe"
signed "lampbench-cli.exe" "$stage/lampbench-cli.exe"
signed "the installer" "$setup"
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 # the prefix made
"$wine_run" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
"$wine_run" "$setup" /S >"$work/out" 2>&1 && pass "the signed installer installs" ||
    fail "the signed installer: $(said "$work/out")"
signed "the installed uninstaller" "$drive/Program Files/Lampbench/uninstall.exe"
signed "the installed lampbench.exe" "$drive/Program Files/Lampbench/lampbench.exe"

echo "-- the unsigned packaging"
for file in "$unsigned_stage/lampbench.exe" "$unsigned_stage/lampbench-cli.exe" "$unsigned_setup"; do
    if osslsigncode extract-signature -in "$file" -out "$work/signature" >/dev/null 2>&1; then
        fail "$(basename "$file") of the unsigned packaging carries a signature"
    else
        pass "$(basename "$file") of the unsigned packaging carries no signature"
    fi
done

echo "-- signed twice alike"
cp "$unsigned_stage/lampbench-cli.exe" "$work/first.exe"
cp "$unsigned_stage/lampbench-cli.exe" "$work/second.exe"
export LAMPBENCH_SIGN_CERT="$ca/cert.pem" LAMPBENCH_SIGN_KEY="$ca/key.pem"
unset LAMPBENCH_SIGN_TIMESTAMP
"$here/../../packaging/windows/sign.sh" "$work/first.exe" && "$here/../../packaging/windows/sign.sh" "$work/second.exe" &&
    cmp -s "$work/first.exe" "$work/second.exe" && pass "a program signed twice is the same bytes" ||
    fail "a program signed twice differs"
exit "$failed"
