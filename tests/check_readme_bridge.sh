#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the bridge page's commands from an empty machine to values on the broker, as a user types
# them, against a mosquitto of their own on a free loopback port, with the build's programs:
# what a user's machine has in /etc and /run goes in a temporary folder, sudo is left out,
# the service is started as its unit starts it, and the package is taken as installed.
# Passes once mosquitto_sub shows the controller's values and the write's new value.
#   check_readme_bridge.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1" build="$2"
for program in mosquitto mosquitto_passwd mosquitto_sub mosquitto_pub; do
    command -v "$program" >/dev/null || [ -x "/usr/sbin/$program" ] ||
        { echo "$program is not installed (apt install mosquitto mosquitto-clients)"; exit 1; }
done
export PATH="$build/bridge:$build/simulator:$PATH:/usr/sbin"

root="$(mktemp -d)"
pids=()
cleanup() {
    local status=$? pid
    if [ "$status" -ne 0 ] && [ -f "$root/commands.log" ]; then
        echo "the commands run, and what they said:"
        cat "$root/commands.sh" "$root/commands.log"
    fi
    # This shell's children are waited for, so that none is left a zombie; the broker, which
    # made itself a daemon, is no child of it and is waited for by its PID file.
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    pid="$(cat "$root/mosquitto.pid" 2>/dev/null)" && kill "$pid" 2>/dev/null &&
        waits_for 20 test ! -e "$root/mosquitto.pid"
    rm -rf "$root"
}
trap cleanup EXIT

# A loopback port nothing listens on.
while :; do
    port=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
done
# waits_for SECONDS COMMAND...: true once the command succeeds, false when the time is up.
waits_for() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.05
    done
}

# The bridge page's block after its marker.
page="$source_dir/docs/bridge.md"
commands="$(sed -n '/^<!-- tests\/check_readme_bridge.sh runs/,/^```$/p' "$page" | sed '1,2d;$d')"
[ -n "$commands" ] || { echo "$page has no block for this check"; exit 1; }

# What a machine's services do, here.
mkdir -p "$root/etc/mosquitto/conf.d" "$root/etc/lampbench" "$root/run"
cat >"$root/etc/mosquitto/mosquitto.conf" <<CONF
# As Debian's: the broker takes the configurations in conf.d.
include_dir $root/etc/mosquitto/conf.d
persistence false
pid_file $root/mosquitto.pid
user $(id -un)
CONF
start_broker() {
    mosquitto -c "$root/etc/mosquitto/mosquitto.conf" -d
    waits_for 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null ||
        { echo "mosquitto does not listen on $port"; return 1; }
}
# As the unit does: its ExecStart with the instance's name.
start_service() {
    local unit="$source_dir/packaging/lampbench-bridge@.service" command
    command="$(sed -n 's/^ExecStart=//p' "$unit")"
    command="${command//%i/$1}"
    command="${command#/usr/bin/}" # the build's program
    ${command//\/etc\//$root/etc/} &
    pids+=($!)
}

# The user's commands, as this machine takes them: no sudo, no other user, the folders of
# /etc and /run in $root, the broker on its own port, the broker and the service started as
# their units would, what was typed as the answer to a prompt given on standard input, and
# a program left in the background noted for stopping.
script="$(sed -E \
    -e 's/^sudo apt install .*/: the package and the broker are there/' \
    -e 's/sudo -u lampbench //g; s/sudo //g' \
    -e 's/ -o lampbench//g; s/ -g lampbench//g' \
    -e "s#/etc/#$root/etc/#g; s#/run/#$root/run/#g" \
    -e "s/listener 1883/listener $port 127.0.0.1/; s/127\.0\.0\.1:1883/127.0.0.1:$port/" \
    -e 's/^systemctl restart mosquitto$/start_broker/' \
    -e 's/^systemctl enable --now lampbench-bridge@(.*)$/start_service \1/' \
    -e "s/^(mosquitto_passwd .*)$/\1 <<<\$'the password\\\\nthe password'/" \
    -e "s/^(mosquitto_(sub|pub)) /\1 -h 127.0.0.1 -p $port /" \
    -e "s#^(mosquitto_sub .*) &\$#\1 >$root/sub.log \&\npids+=(\$!)#" \
    -e 's/^(lampbench-sim .*) &$/\1 \&\npids+=($!)/' \
    <<<"$commands")"
# The write goes once the values show, as a user types it after seeing them.
script="$(sed -E "s#^(mosquitto_pub .*)#waits_for 30 grep -q '^lampbench/press1/Y0 ' $root/sub.log\n\1#" \
    <<<"$script")"
echo "$script" >"$root/commands.sh"
# In this shell, so that a failing command ends the check (and the exit shows the log).
# shellcheck disable=SC1091
source "$root/commands.sh" >"$root/commands.log" 2>&1

shows() { grep -q "$1" "$root/sub.log"; }
failed=0
for value in 'press1/X2 {"value":true' 'press1/X0 {"value":false' 'press1/D100 {"value":0' \
    'press1/status online' 'bridge/status online' 'press1/Y0 {"value":true'; do
    waits_for 30 shows "^lampbench/$value" ||
        { echo "mosquitto_sub did not show lampbench/$value"; failed=1; }
done
if [ "$failed" -ne 0 ]; then
    echo "what mosquitto_sub showed:"
    cat "$root/sub.log"
fi
[ "$failed" -eq 0 ] && echo "the bridge page's commands: values and the write on the broker"
exit "$failed"
