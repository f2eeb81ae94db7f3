#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a temporary DESTDIR and checks that every file is in place, that the
# programs without windows link no widgets, that the manual pages kept their Chinese and show
# what --help shows, and that each program names its version by -v.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
list="$(dirname "${BASH_SOURCE[0]}")/../packaging/installed-files"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

failed=0
count=0
while read -r file; do
    case "$file" in "" | "#"*) continue ;; esac
    count=$((count + 1))
    if [ ! -s "$dest/usr/$file" ]; then
        echo "missing: /usr/$file"
        failed=1
    fi
done <"$list"
for program in lampbench lampbench-demo lampbench-sim lampbench-cli lampbench-bridge; do
    [ -x "$dest/usr/bin/$program" ] || { echo "not executable: /usr/bin/$program"; failed=1; }
done
# A headless program runs where no desktop is installed.
for program in lampbench-cli lampbench-sim lampbench-bridge; do
    if readelf -d "$dest/usr/bin/$program" | grep -E 'NEEDED.*lib(Qt6(Widgets|Gui|DBus)|GL|X11)'; then
        echo "/usr/bin/$program links a desktop library"
        failed=1
    fi
done
# The CLI starts without QtNetwork, and loads it with its TCP transport for a tcp: port: the
# installed program finds that module (a refused connection says so, not a missing module).
if readelf -d "$dest/usr/bin/lampbench-cli" | grep -E 'NEEDED.*libQt6Network'; then
    echo "/usr/bin/lampbench-cli links QtNetwork"
    failed=1
fi
tcp_said="$("$dest/usr/bin/lampbench-cli" --lang en --port tcp:127.0.0.1:1 read Y0 2>&1)" || true
if grep -q 'lampbench-tcp' <<<"$tcp_said"; then
    echo "the installed lampbench-cli does not load its TCP transport: $tcp_said"
    failed=1
fi
for page in "$dest"/usr/share/man/man1/*.1.gz; do
    if zcat "$page" | grep -q '??'; then
        echo "$(basename "$page") has question marks where its text was"
        failed=1
    fi
done
# Every program names its version alike, by -v and by --version.
for program in lampbench lampbench-demo lampbench-sim lampbench-cli lampbench-bridge; do
    long="$(QT_QPA_PLATFORM=offscreen "$dest/usr/bin/$program" --version 2>&1)"
    short="$(QT_QPA_PLATFORM=offscreen "$dest/usr/bin/$program" -v 2>&1)" ||
        { echo "$program -v fails: $short"; failed=1; }
    [ "$short" = "$long" ] || { echo "$program -v says '$short', --version '$long'"; failed=1; }
done
# A page as man shows it, in lines as wide as --help's.
shown() {
    MANWIDTH=100 man -l "$dest/usr/share/man/man1/$1.1.gz" 2>/dev/null | sed 's/^ *//; s/ *$//'
}
command -v man >/dev/null || { echo "man is not installed (apt install man-db)"; failed=1; }
# The CLI's help and page name every command (the pages are the English help).
for command in read write on off watch probe; do
    "$dest/usr/bin/lampbench-cli" --lang en --help | grep -E '^  COMMAND ' | grep -qw "$command" ||
        { echo "lampbench-cli --help leaves out $command"; failed=1; }
    shown lampbench-cli | grep -A1 -x 'COMMAND' | grep -qw "$command" ||
        { echo "man lampbench-cli leaves out $command"; failed=1; }
done
# The bridge's example configuration reads on its page as --help lays it out, line by line.
example="$("$dest/usr/bin/lampbench-bridge" --lang en --help |
    sed -n '/^CONFIG is an INI file:$/,/^[^ ]/{/^  /p}' | sed 's/^ *//; s/ *$//')"
[ -n "$example" ] || { echo "lampbench-bridge --help shows no example"; failed=1; }
page="$(shown lampbench-bridge)"
while IFS= read -r line; do
    grep -qxF -- "$line" <<<"$page" ||
        { echo "man lampbench-bridge runs the example's line '$line' into others"; failed=1; }
done <<<"$example"
grep -qx 'Exec=lampbench' "$dest/usr/share/applications/lampbench.desktop" || { echo "launcher does not run lampbench"; failed=1; }
grep -qx 'Icon=lampbench' "$dest/usr/share/applications/lampbench.desktop" || { echo "launcher has no icon"; failed=1; }
[ "$failed" -eq 0 ] && echo "installed: $count files in place"
exit "$failed"
