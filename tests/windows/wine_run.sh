#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What scripts/wine-run promises, seen from outside (each call makes its own namespace):
# it leaves no temporary folder behind, nor its server's; its Wine server has ended when it
# returns (one left
# running would serve the next call with this call's ptys and COM mapping); and, as root,
# it refuses to start a program for another user in a folder that user may not enter
# (Wine would start it in C:\windows instead, and say so in its output).
#   wine_run.sh SOURCE_DIR        (WINEPREFIX: a prefix of the check's own)
set -uo pipefail
wine_run="$1/scripts/wine-run"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
failed=0
pass() { echo "PASS   $1"; }
fail() {
    echo "FAIL!  $1"
    failed=1
}

"$wine_run" cmd /c exit 0 >"$work/out" 2>&1 || fail "a call: $(cat "$work/out")"
left="$(cd "$TMPDIR" && compgen -G 'tmp.*')" # mktemp's names; Wine keeps a folder of its own here
[ -z "$left" ] && pass "no temporary folder left" || fail "left in TMPDIR: $left"
server="server-$(printf '%x-%x' $(stat -L -c '%d %i' "$WINEPREFIX"))"
if compgen -G "$TMPDIR/wine-*/$server/socket" >/dev/null ||
    compgen -G "/tmp/.wine-$(id -u)/$server/socket" >/dev/null; then
    fail "the call's Wine server still runs when the call has returned"
else
    pass "a call returns once its Wine server has ended"
fi

# The folder of the call's server (TMPDIR/wine-XXXXXX/server-…) goes with the server.
if compgen -G "$TMPDIR/wine-*" >/dev/null; then
    fail "the call left its Wine server's folder: $(cd "$TMPDIR" && echo wine-*/*)"
else
    pass "no folder of its Wine server left"
fi

if [ "$(id -u)" -eq 0 ]; then
    # A home nobody may use, and a folder beside it only root may enter.
    chmod 755 "$work"
    # (wine-run copied there: the source tree may be closed to nobody too.)
    mkdir "$work/home"
    cp "$wine_run" "$work/home/"
    chown -R nobody:nogroup "$work/home"
    mkdir -m 700 "$work/closed"
    code=0
    (cd "$work/closed" && setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
        env PATH="$PATH" HOME="$work/home" WINEPREFIX="$work/home/wine" "$work/home/wine-run" \
        cmd /c exit 0) >"$work/out" 2>&1 || code=$?
    if [ "$code" -ne 0 ] && grep -q "may not enter the current folder" "$work/out"; then
        pass "no program for nobody in a folder nobody may not enter"
    else
        fail "for nobody in a closed folder: status $code, '$(tr -d '\r' <"$work/out")'"
    fi
fi
exit "$failed"
