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
work="$(mktemp -d)"
# Programs start in the check's own folder, which the user running it may always enter.
cd "$work"
source "$here/checks.sh"
trap checks_cleanup EXIT

# expect NAME STATUS OUTPUT [COM1 TARGET] -- ARGUMENTS: lampbench-cli.exe's status and
# the start of what it printed (standard output, then standard error), not counting the
# lines Wine adds.
expect() {
    local name="$1" status="$2" output="$3" com1="$4"
    shift 5
    local got code=0
    LAMPBENCH_COM1="$com1" "$wine_run" "$cli" "$@" >"$work/out" 2>"$work/err" || code=$?
    got="$(said "$work/out" && said "$work/err")"
    if [ "$code" -eq "$status" ] && [[ "$got" == "$output"* ]]; then
        pass "$name"
    else
        fail "$name: status $code, output '$got'; expected $status, '$output'" \
            "$(wine_said "$work/err" | sed 's/^/ (Wine: /; s/$/)/')"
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
# Starts ser2net on a port no one listens on ($port), tried afresh if it does not take it.
start_ser2net() {
    for _ in $(seq 20); do
        port=$((20000 + RANDOM % 20000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue # taken
        cat >"$work/ser2net.yaml" <<YAML
connection: &plc
  accepter: tcp,127.0.0.1,$port
  connector: serialdev,$work/plc,9600e71,local
YAML
        /usr/sbin/ser2net -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" \
            >>"$work/ser2net.out" 2>&1 &
        local server=$!
        for _ in $(seq 600); do
            kill -0 "$server" 2>/dev/null || break
            if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
                pids+=("$server")
                return 0
            fi
            sleep 0.05
        done
        kill "$server" 2>/dev/null
        wait "$server"
    done
    return 1
}
if [ -x /usr/sbin/ser2net ] && start_ser2net; then
    expect "read over tcp:" 0 "Y0-Y7 = 3A (00111010)" "" -- --port "tcp:127.0.0.1:$port" read Y0
    expect "force over tcp:" 0 "ok" "" -- --port "tcp:127.0.0.1:$port" on Y7
    expect "read back over tcp:" 0 "Y0-Y7 = BA (10111010)" "" -- --port "tcp:127.0.0.1:$port" read Y0
else
    fail "over tcp:: ser2net is not installed or did not start: $(cat "$work/ser2net.out" 2>/dev/null)"
fi

# The panel, headless, on COM1: its trace shows the reads of its poll answered.
LAMPBENCH_COM1="$plc" panel_polls "the panel polls COM1" "$panel"
exit "$failed"
