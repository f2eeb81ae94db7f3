# SPDX-License-Identifier: MIT
# lampbench-cli.exe ports under Wine: the COM ports of the registry's SERIALCOMM key, under
# the value names Windows gives them (\Device\Serial0 ...), in the order a user counts
# them, as text and as JSON. Run by scripts/wine-run --script, inside its mount namespace:
#   ports.sh lampbench-cli.exe
set -uo pipefail
cli="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
# HKLM\HARDWARE lives only as long as the prefix's Wine server, and wine-run waits for the
# server to end after each call: each check writes the key and runs the CLI in one call, one
# cmd, whose own lines go to nul.
export WINEPREFIX="$WINEPREFIX-ports"
key='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
registered="reg add $key /f >nul 2>&1"
for value in '\Device\VCP0=COM10' '\Device\Serial0=COM1' '\Device\Serial1=COM2'; do
    registered+=" & reg add $key /v ${value%%=*} /t REG_SZ /d ${value#*=} /f >nul 2>&1"
done
failed=0
# The CLI as cmd names it: through drive Z:, which is /. (winepath would start Wine on a
# prefix of its own, outside wine-run.)
cli_windows="Z:$cli"
cli_windows="${cli_windows//\//\\}"

# expect NAME EXPECTED SET-UP ARGUMENTS...: the CLI's words after the cmd line SET-UP.
expect() {
    local name="$1" expected="$2" setup="$3"
    shift 3
    local got
    got="$("$wine_run" cmd /c "$setup & $cli_windows $*" 2>&1 |
        grep -Ev '^(wine: |wine client error|[0-9a-f]{4}:(err|fixme|warn|trace):)')"
    got="${got//$'\r'/}"
    if [ "$got" = "$expected" ]; then
        echo "PASS   $name"
    else
        echo "FAIL!  $name: got '$got', expected '$expected'"
        failed=1
    fi
}

expect "ports, one a line" $'COM1  Serial0\nCOM2  Serial1\nCOM10  VCP0' "$registered" ports
expect "ports as JSON" \
    '{"description":"Serial0","device":"COM1","manufacturer":"","serialNumber":"","stableName":""}
{"description":"Serial1","device":"COM2","manufacturer":"","serialNumber":"","stableName":""}
{"description":"VCP0","device":"COM10","manufacturer":"","serialNumber":"","stableName":""}' \
    "$registered" ports --json
expect "no ports" "lampbench-cli: no serial port found" "reg delete $key /va /f >nul 2>&1" --lang en ports
exit "$failed"
