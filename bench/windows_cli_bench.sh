# SPDX-License-Identifier: MIT
# lampbench-cli.exe read Y0 under Wine against the Linux CLI on the same virtual controller
# (line timing on): a read as a whole process, and the exchange alone (from the trace, the
# frame sent to its outcome). Prints figures; asserts nothing. After ./scripts/windows:
#   WINEPATH=... scripts/wine-run --script bench/windows_cli_bench.sh [runs]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-20}"
work="$(mktemp -d)"
export WINEPREFIX="$WINEPREFIX-end-to-end"
"$root/build/simulator/lampbench-sim" --link "$work/plc" >/dev/null 2>&1 &
sim=$!
trap 'kill $sim; wineserver -k 2>/dev/null; wineserver --wait; rm -rf "$work"' EXIT
while [ ! -e "$work/plc" ]; do sleep 0.05; done
# COM1 mapped by one call, then Wine's server started once for the prefix and kept (the
# prefix's lock held meanwhile), so that each run is the program and not Wine's start.
LAMPBENCH_COM1="$work/plc" "$root/scripts/wine-run" cmd /c exit 0 >/dev/null 2>&1
exec {lock}>"$WINEPREFIX.lock"
flock "$lock"
wineserver --persistent
ms() { date +%s%N; }
exchangeMs() { # the trace's first line to its outcome line, in ms
    awk 'NR==1 {split($1, a, "[:.]"); s=a[1]*3600000+a[2]*60000+a[3]*1000+a[4]}
         /ok$/ {split($1, b, "[:.]"); e=b[1]*3600000+b[2]*60000+b[3]*1000+b[4]}
         END {print e - s}'
}
measure() {
    local name="$1"
    shift
    local total=0 exchange=0 i start
    for i in $(seq "$runs"); do
        start=$(ms)
        "$@" --trace read Y0 2>"$work/trace" >/dev/null
        total=$((total + $(ms) - start))
        exchange=$((exchange + $(tr -d '\r' <"$work/trace" | grep -E '^[0-9]' | exchangeMs)))
    done
    printf '%-34s %3d runs  whole process %7.1f ms  exchange %5.1f ms\n' "$name" "$runs" \
        "$(awk "BEGIN {print $total / $runs / 1000000}")" "$(awk "BEGIN {print $exchange / $runs}")"
}
measure "lampbench-cli (Linux)" "$root/build/cli/lampbench-cli" --port "$work/plc"
export LAMPBENCH_COM1="$work/plc"
measure "lampbench-cli.exe (Wine, COM1)" wine "$root/build/windows/cli/lampbench-cli.exe"
