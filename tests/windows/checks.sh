# SPDX-License-Identifier: MIT
# Sourced by the Windows checks that wine-run --script runs (end_to_end.sh, installer.sh):
# virtual controllers, Wine's own lines told apart from what a program says, and a check
# line for each outcome. Needs $work (the check's folder) and $wine_run.

pids=()
failed=0

pass() { echo "PASS   $1"; }
fail() {
    echo "FAIL!  $*"
    failed=1
}

# Ends the controllers; no Wine server of the prefix runs any more afterwards (each wine-run
# call waits for its own; this waits for one that a killed call left saving its registry).
checks_cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    "$wine_run" --wait 2>/dev/null || true
    rm -rf "$work"
}

# controller NAME [OPTIONS...]: starts a virtual controller with the given options, its pty
# linked at $work/NAME; ready once it has printed its device.
controller() {
    local name="$1"
    shift
    "$sim" --link "$work/$name" "$@" >"$work/$name.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 1200); do
        [ -e "$work/$name" ] && return 0
        sleep 0.05
    done
    echo "the virtual controller $name did not start"
    exit 1
}

# Wine's own lines, which it writes into a program's standard error: its messages
# ("wine: could not open working directory …"), a client's errors and debug channels.
wine_line='^(wine: |wine client error|[0-9a-f]{4}:(err|fixme|warn|trace):|(err|fixme|warn):)'

# said FILE: what the program wrote into FILE, without Wine's lines and carriage returns.
said() { tr -d '\r' <"$1" | grep -Ev "$wine_line" || true; }
# wine_said FILE: Wine's own lines in FILE.
wine_said() { tr -d '\r' <"$1" | grep -E "$wine_line" || true; }

# panel_polls NAME PANEL.EXE: the panel, headless, on COM1 ($LAMPBENCH_COM1): its trace
# shows four reads of its poll answered (waited for up to two minutes: Wine and Qt may
# take long to start on a busy machine), then it is ended.
panel_polls() {
    local name="$1" panel="$2" answered=0
    QT_QPA_PLATFORM=offscreen "$wine_run" "$panel" --trace >"$work/panel.log" 2>&1 &
    local run=$!
    for _ in $(seq 1200); do
        answered="$(said "$work/panel.log" | grep -c ' ok')"
        [ "$answered" -ge 4 ] && break
        kill -0 "$run" 2>/dev/null || break
        sleep 0.1
    done
    kill "$run" 2>/dev/null
    wait "$run"
    if [ "$answered" -ge 4 ]; then
        pass "$name"
    else
        fail "$name: $answered reads answered:"
        head -n 20 "$work/panel.log"
    fi
}
