#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every ratio the measured figures are held to, measured in one run: the Modbus gateway
# against a bare libmodbus server and a read on demand against its line time
# (modbus_bench), a busy and a quiet line's share of a core
# and a line's memory (bridge_bench), the link's read against a plain client and against its
# line time (exchange_bench), and one read from a shell against its line time and beside
# node-fxplc's (oneread_bench). Each bench's own output goes to the folder given (a
# temporary one by default), and one table at the end: each figure, its reference, the ratio
# and the goal. Prints figures; asserts nothing. After a build (./scripts/test or
# lampbench_build build):
#   taskset -c 2-14 bench/ratios.sh [--quick] [--lines "1 10 100"] [--lock-on-tmpfs]
#       [--keep FOLDER]
#   bench/ratios.sh --table FOLDER [--lines ...]   (the table again, from a kept run)
# --quick runs each bench short, to see that the whole runs (its figures scatter more).
# --lock-on-tmpfs (as root) runs the link's read and the one read again with /run/lock on a
# tmpfs, as a stock Debian has it: QSerialPort writes and syncs a lock file at each open.
# The one read runs on one core and its virtual controllers on another (LAMPBENCH_BENCH_CPU,
# default 2, and LAMPBENCH_SIM_CPU, default 3); the other benches on the cores the script
# was given. node-fxplc is installed from npm into build/bench/ at the first run, when npm
# is there; without it its row says so.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
quick=0
lines="1 10 100"
keep=""
table_only=""
lock_on_tmpfs=0
while [ $# -gt 0 ]; do
    case "$1" in
    --quick) quick=1 ;;
    --lines) lines="$2"; shift ;;
    --keep) keep="$2"; shift ;;
    --lock-on-tmpfs) lock_on_tmpfs=1 ;;
    --table) keep="$2" table_only=1; shift ;;
    *) echo "usage: bench/ratios.sh [--quick] [--lines \"1 10 100\"] [--lock-on-tmpfs]" \
            "[--keep FOLDER | --table FOLDER]" >&2
        exit 2 ;;
    esac
    shift
done
bench_cpu="${LAMPBENCH_BENCH_CPU:-2}"
sim_cpu="${LAMPBENCH_SIM_CPU:-3}"
if [ "$quick" = 1 ]; then
    modbus_args=(3 500) plant_seconds=5 quiet_args=(1 5) exchange_count=20 oneread_runs=20
else
    modbus_args=(7 2000) plant_seconds=15 quiet_args=(1 20) exchange_count=100 oneread_runs=100
fi
out="${keep:-$(mktemp -d)}"
mkdir -p "$out"
sims=()
finish() {
    local pid
    for pid in "${sims[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [ -n "$keep" ] || rm -rf "$out"
}
trap finish EXIT

step() { echo "== $*" >&2; }

run_benches() {
    step "modbus_bench ${modbus_args[*]}"
    "$build/bench/modbus_bench" "${modbus_args[@]}" >"$out/modbus.txt" 2>&1
    for n in $lines; do
        step "bridge_bench plant $n $plant_seconds"
        "$build/bench/bridge_bench" plant "$n" "$plant_seconds" >"$out/plant-$n.txt" 2>&1
    done
    step "bridge_bench ${quiet_args[*]}"
    "$build/bench/bridge_bench" "${quiet_args[@]}" >"$out/bridge.txt" 2>&1
    fxplc="$build/bench/node_modules/node-fxplc"
    if [ ! -d "$fxplc" ] && command -v npm >/dev/null; then
        npm install --prefix "$build/bench" --no-audit --no-fund --no-save node-fxplc@0.1.6 \
            >"$out/npm.txt" 2>&1
    fi
    reads=()
    if [ -d "$fxplc" ] && command -v node >/dev/null; then
        reads=(-- "$(command -v node)" "$root/bench/fxplc_reads.cjs")
    fi
    step "exchange_bench $exchange_count ${reads[*]}"
    NODE_PATH="$build/bench/node_modules" "$build/bench/exchange_bench" "$exchange_count" \
        "${reads[@]}" >"$out/exchange.txt" 2>&1

    step "oneread_bench --runs $oneread_runs"
    taskset -c "$sim_cpu" "$build/simulator/lampbench-sim" --link "$out/plc" >/dev/null 2>&1 &
    sims+=($!)
    taskset -c "$sim_cpu" "$build/simulator/lampbench-sim" --line-timing off --link "$out/plc-at-once" \
        >/dev/null 2>&1 &
    sims+=($!)
    for link in "$out/plc" "$out/plc-at-once"; do
        for _ in $(seq 200); do
            [ -e "$link" ] && break
            sleep 0.05
        done
    done
    other=()
    if [ -d "$fxplc" ] && command -v node >/dev/null; then
        other=(-- "$(command -v node)" "$root/bench/fxplc_oneread.cjs")
    fi
    NODE_PATH="$build/bench/node_modules" taskset -c "$bench_cpu" "$build/bench/oneread_bench" \
        --runs "$oneread_runs" --at-once "$out/plc-at-once" "$out/plc" "${other[@]}" \
        >"$out/oneread.txt" 2>&1
    [ "$lock_on_tmpfs" = 1 ] || return 0
    # Again where the ports' lock files are on a tmpfs, as on a stock Debian system, whose
    # /run is one: QSerialPort writes and syncs a lock file at each open.
    step "exchange_bench $exchange_count and oneread_bench, /run/lock on a tmpfs"
    NODE_PATH="$build/bench/node_modules" on_tmpfs_lock "$build/bench/exchange_bench" \
        "$exchange_count" "${reads[@]}" >"$out/exchange-tmpfs.txt" 2>&1
    NODE_PATH="$build/bench/node_modules" on_tmpfs_lock taskset -c "$bench_cpu" \
        "$build/bench/oneread_bench" --runs "$oneread_runs" --at-once "$out/plc-at-once" \
        "$out/plc" >"$out/oneread-tmpfs.txt" 2>&1
}
# on_tmpfs_lock COMMAND...: runs COMMAND in a mount namespace of its own with a tmpfs on
# /run/lock (as root; /var/lock points there on Debian).
on_tmpfs_lock() {
    unshare --mount --propagation private sh -c \
        'mount -t tmpfs -o mode=1777 lampbench-locks /run/lock && exec "$@"' on_tmpfs_lock "$@"
}
if [ "$lock_on_tmpfs" = 1 ] && [ -z "$table_only" ] && [ "$(id -u)" != 0 ]; then
    echo "bench/ratios.sh: --lock-on-tmpfs mounts a tmpfs in a namespace of its own: run it as root" >&2
    exit 2
fi
[ -n "$table_only" ] || run_benches

# The table. Each row: figure, Lampbench, reference, ratio, goal; "-" where a bench could not
# run (its output is in the folder kept with --keep).
row() { printf '%-54s %14s %20s %8s  %s\n' "$@"; }
echo
row "figure" "Lampbench" "reference" "ratio" "goal"
# modbus_bench: latency medians (us) and requests a second, the bridge against the floor.
modbus_row() { # LABEL REQUEST CLIENTS
    local found
    found="$(sed 's/  (some failed)$/ failed/' "$out/modbus.txt" | awk -v r="$2" -v c="$3" '
        index($0, r) == 1 {
            failed = $NF == "failed" ? "failed" : "ok"
            if (failed == "failed") NF--
            if (NF >= 12 && $(NF-11) == c)
                printf "%s %s %s %s %s %s %s", $(NF-5), $(NF-8), $(NF-4), $(NF-1), $(NF-3), $NF,
                       failed }')"
    if [ -z "$found" ]; then
        row "$1" - - - "<= 1.3"
        return
    fi
    read -r bridge floor ratio brps frps rratio failed <<<"$found"
    local note=""
    [ "$failed" = failed ] && note="  (some requests failed)"
    row "$1, latency" "$bridge us" "floor $floor us" "$ratio" "<= 1.3$note"
    if [ "$3" = 8 ]; then
        row "$1, requests/s" "$brps" "floor $frps" "$rratio" ">= 0.8$note"
    fi
}
modbus_row "FC3 1 register from the poll, 1 client" "FC3 1 register" 1
modbus_row "FC3 1 register from the poll, 8 clients" "FC3 1 register" 8
modbus_row "FC3 125 registers from the poll, 1 client" "FC3 125 registers" 1
modbus_row "FC3 125 registers from the poll, 8 clients" "FC3 125 registers" 8
modbus_row "FC1 1536 bits from the poll, 1 client" "FC1 1536 bits" 1
modbus_row "FC1 1536 bits from the poll, 8 clients" "FC1 1536 bits" 8
modbus_row "FC2 1536 bits from the poll, 1 client" "FC2 1536 bits" 1
modbus_row "FC2 1536 bits from the poll, 8 clients" "FC2 1536 bits" 8
read -r demand_ms demand_line demand_ratio <<<"$(awk '/^on demand, 125 registers/ {
    for (i = 1; i <= NF; i++) {
        if ($i == "median") m = $(i+1)
        if ($i == "time") l = $(i+1)
        if ($i == "ratio") r = $(i+1)
    }
    print m, l, r }' "$out/modbus.txt")"
if [ -n "${demand_ratio:-}" ]; then
    row "FC3 125 registers on demand / line time" "$demand_ms ms" "line $demand_line ms" \
        "$demand_ratio" "(1.03 before)"
else
    row "FC3 125 registers on demand / line time" - - - "(1.03 before)"
fi
# bridge_bench plant: the bridge's CPU and memory a line, against the targets. A line's
# memory is what it adds to the bridge with one line (a process of Qt, libmosquitto and
# libmodbus is some 16 MiB whatever it carries); all of it over the lines is shown beside.
declare -A one_line_rss
for n in $lines; do
    lines_word="$n lines"
    [ "$n" = 1 ] && lines_word="1 line"
    for side in "on ptys" "via ser2net"; do
        found="$(awk -v key="$n lines $side:" '
            index($0, key) == 1 { mine = 1; next }
            mine && /the bridge:/ {
                for (i = 1; i <= NF; i++) {
                    if ($(i+1) == "%" && $(i+2) == "a" && $(i+3) == "line") cpu = $i
                    if ($(i+1) == "MiB" && $(i+2) == "a" && $(i+3) == "line") mem = $i
                    if ($i == "RSS") rss = $(i+1)
                }
                print cpu, mem, rss; exit }' "$out/plant-$n.txt")"
        if [ -z "$found" ]; then
            row "a busy line $side, $lines_word" - "goal 0.1 %" - "<= 1"
            continue
        fi
        read -r cpu mem rss <<<"$found"
        row "a busy line $side, $lines_word, CPU" "$cpu %" "goal 0.1 %" \
            "$(awk -v v="$cpu" 'BEGIN { printf "%.2f", v / 0.1 }')" "<= 1"
        if [ "$n" = 1 ]; then
            one_line_rss[$side]="$rss"
            row "the bridge with one line $side, memory" "$rss MiB" "" "" "(its own)"
        elif [ -n "${one_line_rss[$side]:-}" ]; then
            added="$(awk -v r="$rss" -v o="${one_line_rss[$side]}" -v n="$n" \
                'BEGIN { printf "%.3f", (r - o) / (n - 1) }')"
            row "a busy line $side, $lines_word, memory added" "$added MiB" "goal 0.5 MiB" \
                "$(awk -v v="$added" 'BEGIN { printf "%.2f", v / 0.5 }')" "<= 1"
            row "  all of it over the lines" "$mem MiB" "" "" "($rss MiB)"
        else
            row "a busy line $side, $lines_word, memory" "$mem MiB" "goal 0.5 MiB" \
                "$(awk -v v="$mem" 'BEGIN { printf "%.2f", v / 0.5 }')" "<= 1"
        fi
    done
done
# bridge_bench's line cost: a quiet line, three frames a second.
for side in "on a pty" "via ser2net"; do
    cpu="$(awk -v key="a line $side:" 'index($0, key) == 1 {
        for (i = 1; i <= NF; i++) if ($i == "CPU") { print $(i+1); exit } }' "$out/bridge.txt")"
    if [ -z "$cpu" ]; then
        row "a quiet line $side" - "goal 0.05 %" - "<= 1"
        continue
    fi
    row "a quiet line $side" "$cpu %" "goal 0.05 %" \
        "$(awk -v v="$cpu" 'BEGIN { printf "%.2f", v / 0.05 }')" "<= 1"
done
# exchange_bench: the link beside a plain client, and the 64-byte read against its line time.
exchange_row() { # LABEL ROW WHAT GOAL FILE
    local found
    found="$(awk -v key="$2" 'index($0, key) == 1 {
        for (i = 1; i <= NF; i++) {
            if ($i == "link" && $(i+2) == "ms") link = $(i+1)
            if ($i == "client") plain = $(i+1)
            if ($i == "ratio") ratio = $(i+1)
            if ($i == "line" && $(i+1) == "time" && $(i+3) == "ms") line = $(i+2)
            if ($i == "/" && $(i+1) == "line") byline = $(i+3)
        }
        print link, plain, ratio, line, byline; exit }' "$out/$5" 2>/dev/null)"
    if [ -z "$found" ]; then
        row "$1" - - - "$4"
        return
    fi
    read -r link plain ratio line byline <<<"$found"
    if [ "$3" = plain ]; then
        row "$1" "$link ms" "plain $plain ms" "$ratio" "$4"
    elif [ "$3" = node ]; then
        row "$1" "$link ms" "node-fxplc $plain ms" "$ratio" "$4"
    else
        row "$1" "$link ms" "line $line ms" "$byline" "$4"
    fi
}
# oneread_bench: lampbench-cli read D100 as a whole process.
oneread_rows() { # LABEL FILE
    local cli_ms line_ms cli_ratio theirs_ms by_theirs
    read -r cli_ms line_ms cli_ratio <<<"$(awk '/^one read \/ line time:/ {
        print $6, $8, $11 }' "$out/$2" 2>/dev/null)"
    if [ -n "${cli_ratio:-}" ]; then
        row "$1" "$cli_ms ms" "line $line_ms ms" "$cli_ratio" "<= 1.15"
    else
        row "$1" - - - "<= 1.15"
    fi
    [ "$2" = oneread.txt ] || return 0
    read -r theirs_ms by_theirs <<<"$(awk '/^other one read/ { print $7, $NF }' "$out/$2")"
    if [ -n "${by_theirs:-}" ]; then
        row "lampbench-cli read D100 / node-fxplc's" "$cli_ms ms" "node-fxplc $theirs_ms ms" \
            "$by_theirs" "(0.32 before)"
    else
        row "lampbench-cli read D100 / node-fxplc's" - "not installed" - "(0.32 before)"
    fi
}
exchange_row "read of 1 byte, port opened for it / plain client" "read of 1 byte" plain "<= 1.02" \
    exchange.txt
exchange_row "read of 64 bytes through the link / line time" "read of 64 bytes" line "<= 1.01" \
    exchange.txt
exchange_row "1 byte, port kept / plain client" "1 byte, port kept" plain "<= 1.02" exchange.txt
exchange_row "read of 1 byte, port opened for it / node-fxplc" "1 byte, other" node "<= 1.0" \
    exchange.txt
exchange_row "1 byte, port kept / node-fxplc" "1 byte kept, other" node "<= 1.0" exchange.txt
oneread_rows "lampbench-cli read D100, start included" oneread.txt
if [ -f "$out/exchange-tmpfs.txt" ]; then
    echo "with /run/lock on a tmpfs:"
    exchange_row "read of 1 byte, port opened for it / plain client" "read of 1 byte" plain \
        "<= 1.02" exchange-tmpfs.txt
    exchange_row "read of 64 bytes through the link / line time" "read of 64 bytes" line \
        "<= 1.01" exchange-tmpfs.txt
    exchange_row "read of 1 byte, port opened for it / node-fxplc" "1 byte, other" node \
        "<= 1.0" exchange-tmpfs.txt
    oneread_rows "lampbench-cli read D100, start included" oneread-tmpfs.txt
fi
[ -n "$keep" ] && [ -z "$table_only" ] && echo "each bench's output: $out"
exit 0
