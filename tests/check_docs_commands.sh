#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs, as a user types them, the commands of every block in docs/ that follows the line
#   <!-- tests/check_docs_commands.sh runs these commands -->
# one page at a time, in a folder of its own, with the build's programs. /tmp/ in a command
# is that folder, build/ the build's, and port 4001 a free loopback port. A command ending
# in & is left in the background, stopped at the end if it has not ended by then. Before a
# command with --port DEVICE, the device is waited for (or, for tcp:HOST:PORT, a listener on
# the port), as a user waits for the program started before to be ready. A command must end
# with status 0, and where its comment shows what it prints (`# → TEXT`), the first line of
# its standard output must be where TEXT starts.
#   check_docs_commands.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1" build="$2"

# waits_for SECONDS COMMAND...: true once the command succeeds, false when the time is up.
waits_for() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.05
    done
}
listens() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }

# A loopback port nothing listens on.
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 20000))
        listens 127.0.0.1 "$port" || break
    done
    echo "$port"
}

# The commands of PAGE's marked blocks, as they run in ROOT with the build's programs.
commands_of() {
    local page="$1" root="$2" port="$3"
    sed -n '/^<!-- tests\/check_docs_commands.sh runs/,/^```$/p' "$page" |
        sed -E '/^<!--/d; /^```/d' |
        sed -E -e "s#(^|[ =,])/tmp/#\1$root/#g" -e "s#(^|[ ])build/#\1$build/#g" \
            -e "s/\b4001\b/$port/g"
}

# The script that runs them: each command through run, which checks its status, its output
# against its comment, and waits for the device it names first.
script_of() {
    local line command expected
    echo "set -u"
    # shellcheck disable=SC2016
    cat <<'FUNCTIONS'
waits_for() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.05
    done
}
listens() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }
ready() {
    local word next=0
    for word in $1; do
        if [ "$next" = 1 ]; then
            case "$word" in
            tcp:*:*)
                local hostport="${word#tcp:}"
                waits_for 20 listens "${hostport%:*}" "${hostport##*:}" ||
                    { echo "nothing listens on $word"; return 1; } ;;
            *) waits_for 20 test -e "$word" || { echo "$word is not there"; return 1; } ;;
            esac
        fi
        [ "$word" = --port ] && next=1 || next=0
    done
}
run() {
    local command="$1" expected="${2-}" out status
    echo "\$ $command"
    ready "$command" || exit 1
    # In this shell, not in a subshell: a job started before (%1) is this shell's.
    eval "$command" >output && status=0 || status=$?
    out="$(cat output)"
    rm -f output
    [ -z "$out" ] || printf '%s\n' "$out"
    [ "$status" -eq 0 ] || { echo "FAILED: status $status"; exit 1; }
    if [ -n "$expected" ]; then
        local first="${out%%$'\n'*}"
        [ -n "$first" ] && [ "${expected#"$first"}" != "$expected" ] ||
            { echo "FAILED: it printed \"$first\", the page shows \"$expected\""; exit 1; }
    fi
}
FUNCTIONS
    while IFS= read -r line; do
        [ -n "${line// /}" ] || continue
        if [[ "$line" =~ ^(.*[^[:space:]])[[:space:]]+\#\ →\ (.*)$ ]]; then
            command="${BASH_REMATCH[1]}" expected="${BASH_REMATCH[2]}"
        elif [[ "$line" =~ ^(.*[^[:space:]])[[:space:]]+\#.*$ ]]; then
            command="${BASH_REMATCH[1]}" expected=""
        else
            command="$line" expected=""
        fi
        if [[ "$command" =~ ^(.*[^[:space:]])[[:space:]]*\&$ ]]; then
            printf 'echo %q\n' "\$ $command"
            printf '%s &\n' "${BASH_REMATCH[1]}"
            echo 'background+=($!)'
        else
            printf 'run %q %q\n' "$command" "$expected"
        fi
    done
}

pages=0 failed=0
for page in "$source_dir"/docs/*.md; do
    grep -q '^<!-- tests/check_docs_commands.sh runs' "$page" || continue
    pages=$((pages + 1))
    root="$(mktemp -d)"
    commands="$(commands_of "$page" "$root" "$(free_port)")"
    {
        # What is still running at the end, or at a failure, is stopped and waited for by
        # the shell that started it.
        echo 'background=()'
        echo 'stop() { for pid in "${background[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done; }'
        echo 'trap stop EXIT'
        script_of <<<"$commands"
    } >"$root/commands.sh"
    if (cd "$root" && bash commands.sh >"$root/commands.log" 2>&1); then
        echo "${page#"$source_dir"/}: every command as the page shows it"
    else
        echo "${page#"$source_dir"/}: a command failed; the commands run, and what they said:"
        cat "$root/commands.log"
        failed=1
    fi
    rm -rf "$root"
done
[ "$pages" -gt 0 ] || { echo "no page in $source_dir/docs has a block for this check"; exit 1; }
exit "$failed"
