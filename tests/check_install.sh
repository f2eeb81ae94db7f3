#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a temporary DESTDIR and checks that every file is in place, that the
# programs without windows link no widgets, and that the manual pages kept their Chinese.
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
for page in "$dest"/usr/share/man/man1/*.1.gz; do
    if zcat "$page" | grep -q '??'; then
        echo "$(basename "$page") has question marks where its text was"
        failed=1
    fi
done
grep -qx 'Exec=lampbench' "$dest/usr/share/applications/lampbench.desktop" || { echo "launcher does not run lampbench"; failed=1; }
grep -qx 'Icon=lampbench' "$dest/usr/share/applications/lampbench.desktop" || { echo "launcher has no icon"; failed=1; }
[ "$failed" -eq 0 ] && echo "installed: $count files in place"
exit "$failed"
