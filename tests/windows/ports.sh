# SPDX-License-Identifier: MIT
# lampbench-cli.exe ports under Wine: the COM ports of the registry's SERIALCOMM key, under
# the value names Windows gives them (\Device\Serial0 ...), in the order a user counts
# them, as text and as JSON. Run by scripts/wine-run --script, inside its mount namespace:
#   ports.sh lampbench-cli.exe
set -uo pipefail
cli="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
# A prefix of its own, whose server stays up: HKLM\HARDWARE lives only as long as it does.
export WINEPREFIX="$WINEPREFIX-ports"
"$wine_run" cmd /c exit 0 >/dev/null 2>&1
wineserver -p
trap 'wineserver -k 2>/dev/null' EXIT
failed=0

key='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
wine reg add "$key" /f >/dev/null 2>&1
wine reg delete "$key" /va /f >/dev/null 2>&1
for value in '\Device\VCP0=COM10' '\Device\Serial0=COM1' '\Device\Serial1=COM2'; do
    wine reg add "$key" /v "${value%%=*}" /t REG_SZ /d "${value#*=}" /f >/dev/null 2>&1 ||
        { echo "FAIL!  cannot write ${value%%=*}"; failed=1; }
done

expect() {
    local name="$1" expected="$2"
    shift 2
    local got
    got="$("$wine_run" "$cli" "$@" 2>&1)"
    got="${got//$'\r'/}"
    if [ "$got" = "$expected" ]; then
        echo "PASS   $name"
    else
        echo "FAIL!  $name: got '$got', expected '$expected'"
        failed=1
    fi
}

expect "ports, one a line" $'COM1  Serial0\nCOM2  Serial1\nCOM10  VCP0' ports
expect "ports as JSON" \
    '{"description":"Serial0","device":"COM1","manufacturer":"","serialNumber":"","stableName":""}
{"description":"Serial1","device":"COM2","manufacturer":"","serialNumber":"","stableName":""}
{"description":"VCP0","device":"COM10","manufacturer":"","serialNumber":"","stableName":""}' \
    ports --json
wine reg delete "$key" /va /f >/dev/null 2>&1
expect "no ports" "lampbench-cli: no serial port found" --lang en ports
exit "$failed"
