# SPDX-License-Identifier: MIT
# lampbench-cli.exe and lampbench.exe under Wine against the Linux virtual controller: on
# COM1 (mapped to the controller's pty), over tcp: through ser2net, a controller that never
# answers, and a COM port that is not there. Run by scripts/wine-run --script, inside its
# mount namespace:
#   end_to_end.sh lampbench-cli.exe lampbench.exe lampbench-sim
set -uo pipefail
cli="$1" panel="$2" sim="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
# A prefix of its own: Wine's server opens the devices, and it must be one started in this
# namespace, which alone holds the controllers' ptys.
export WINEPREFIX="$WINEPREFIX-end-to-end"
wineserver -k 2>/dev/null || true
work="$(mktemp -d)"
pids=()
failed=0
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Starts a virtual controller with the given options, its pty linked at $work/NAME; ready
# once it has printed its device.
controller() {
    local name="$1"
    shift
    "$sim" --link "$work/$name" "$@" >"$work/$name.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        [ -e "$work/$name" ] && return 0
        sleep 0.05
    done
    echo "the virtual controller $name did not start"
    exit 1
}

# expect NAME STATUS OUTPUT [COM1 TARGET] -- ARGUMENTS: lampbench-cli.exe's status and
# the start of what it printed (standard output, then standard error).
expect() {
    local name="$1" status="$2" output="$3" com1="$4"
    shift 5
    local got code=0
    got="$(LAMPBENCH_COM1="$com1" "$wine_run" "$cli" "$@" 2>&1)" || code=$?
    got="${got//$'\r'/}"
    if [ "$code" -eq "$status" ] && [[ "$got" == "$output"* ]]; then
        echo "PASS   $name"
    else
        echo "FAIL!  $name: status $code, output '$got'; expected $status, '$output'"
        failed=1
    fi
}

controller plc --memory 00A0=A5
controller silent --fault silence
plc="$work/plc"

expect "read on COM1" 0 "Y0-Y7 = A5 (10100101)" "$plc" -- read Y0
expect "write on COM1" 0 "ok" "$plc" -- write Y0-Y7 0x3C
expect "read back" 0 "Y0-Y7 = 3C (00111100)" "$plc" -- read Y0
expect "force on" 0 "ok" "$plc" -- on Y1
expect "force off" 0 "ok" "$plc" -- off Y2
expect "both forces read back" 0 "Y0-Y7 = 3A (00111010)" "$plc" -- read Y0
expect "a controller that never answers" 1 "lampbench-cli: 读取超时！" "$work/silent" -- read Y0
expect "a COM port that is not there" 1 "lampbench-cli: 无法打开串口 COM7" "$plc" -- --port COM7 read Y0
expect "COM1 not mapped" 1 "lampbench-cli: 无法打开串口 COM1" "" -- read Y0

# Over tcp: through Debian's ser2net, as a plant's device server.
if command -v ser2net >/dev/null 2>&1 || [ -x /usr/sbin/ser2net ]; then
    port=$((20000 + RANDOM % 20000))
    cat >"$work/ser2net.yaml" <<YAML
connection: &plc
  accepter: tcp,127.0.0.1,$port
  connector: serialdev,$work/plc,9600e71,local
YAML
    # Its output goes to a log of its own, shown when a check over tcp: fails: ser2net 4.3
    # starts mDNS whatever its configuration says (a connection's mdns is off by default),
    # and where the system's D-Bus is missing (a container, CI) it says "Unable to start
    # mdns: Out of memory", which is no fault.
    /usr/sbin/ser2net -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
    pids+=($!)
    before="$failed"
    failed=0
    for _ in $(seq 200); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
        sleep 0.05
    done
    expect "read over tcp:" 0 "Y0-Y7 = 3A (00111010)" "" -- --port "tcp:127.0.0.1:$port" read Y0
    expect "force over tcp:" 0 "ok" "" -- --port "tcp:127.0.0.1:$port" on Y7
    expect "read back over tcp:" 0 "Y0-Y7 = BA (10111010)" "" -- --port "tcp:127.0.0.1:$port" read Y0
    [ "$failed" -eq 0 ] || { echo "ser2net said:"; cat "$work/ser2net.log"; }
    failed=$((failed | before))
else
    echo "FAIL!  over tcp:: ser2net is not installed"
    failed=1
fi

# The panel, headless, on COM1: its trace shows the reads of its poll answered.
LAMPBENCH_COM1="$plc" QT_QPA_PLATFORM=offscreen timeout 15 "$wine_run" "$panel" --trace \
    >"$work/panel.log" 2>&1
if [ "$(grep -c ' ok' "$work/panel.log")" -ge 4 ]; then
    echo "PASS   the panel polls COM1"
else
    echo "FAIL!  the panel polls COM1:"
    head -n 20 "$work/panel.log"
    failed=1
fi
exit "$failed"
