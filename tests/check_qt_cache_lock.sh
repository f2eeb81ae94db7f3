#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two Windows builds of one user at the same time share the Qt for Windows of one cache key:
# the second waits for the first one's build and uses it, and nothing is built twice. The
# build itself is replaced by one that holds until the test lets it finish.
#   check_qt_cache_lock.sh SOURCE_DIR
set -uo pipefail
source "$1/scripts/setup.sh"
source "$1/scripts/windows-qt.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
LAMPBENCH_CACHE="$scratch/cache"
dpkg-query() { echo 6.4.2+dfsg-10; } # no Qt package needed for this

lampbench_windows_qt_build() {
    local prefix="$3"
    echo "$BASHPID" >>"$scratch/builds"
    mkdir -p "$prefix/bin"
    touch "$scratch/building"
    until [ -e "$scratch/finish" ]; do sleep 0.05; done
    touch "$prefix/bin/Qt6Core.dll"
}

# until_file FILE TEXT: true once FILE holds TEXT, false after 20 s.
until_file() {
    for _ in $(seq 400); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

lampbench_windows_qt >"$scratch/first.out" 2>"$scratch/first.err" &
first=$!
until_file "$scratch/builds" . || { echo "FAIL: the first build never started"; exit 1; }
lampbench_windows_qt >"$scratch/second.out" 2>"$scratch/second.err" &
second=$!
failed=0
if until_file "$scratch/second.err" "waiting for the build"; then
    echo "PASS: the second run waits for the first one's build"
else
    echo "FAIL: the second run does not wait: $(cat "$scratch/second.err")"
    failed=1
fi
touch "$scratch/finish"
wait "$first" || { echo "FAIL: the first run failed: $(cat "$scratch/first.err")"; failed=1; }
wait "$second" || { echo "FAIL: the second run failed: $(cat "$scratch/second.err")"; failed=1; }
builds="$(wc -l <"$scratch/builds")"
prefix="$(cat "$scratch/first.out")"
if [ "$builds" -eq 1 ] && [ "$(cat "$scratch/second.out")" = "$prefix" ] &&
    [ -f "$prefix/.complete" ] && [ -f "$prefix/bin/Qt6Core.dll" ]; then
    echo "PASS: one build, used by both runs: $prefix"
else
    echo "FAIL: $builds builds; the runs got '$prefix' and '$(cat "$scratch/second.out")'"
    ls -R "$LAMPBENCH_CACHE"
    failed=1
fi
exit "$failed"
