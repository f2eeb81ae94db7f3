#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a temporary DESTDIR and checks that every file is in place.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

expected=(
    usr/bin/lampbench
    usr/bin/lampbench-demo
    usr/bin/lampbench-sim
    usr/bin/lampbench-cli
    usr/share/applications/lampbench.desktop
    usr/share/applications/lampbench-demo.desktop
    usr/share/metainfo/org.example.lampbench.metainfo.xml
    usr/share/doc/lampbench/copyright
    usr/share/doc/lampbench/changelog.gz
)
for program in lampbench lampbench-cli lampbench-demo lampbench-sim; do
    expected+=("usr/share/man/man1/$program.1.gz")
done
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/lampbench.png")
done

missing=0
for file in "${expected[@]}"; do
    if [ ! -s "$dest/$file" ]; then
        echo "missing: /$file"
        missing=1
    fi
done
for program in lampbench lampbench-demo lampbench-sim lampbench-cli; do
    [ -x "$dest/usr/bin/$program" ] || { echo "not executable: /usr/bin/$program"; missing=1; }
done
grep -qx 'Exec=lampbench' "$dest/usr/share/applications/lampbench.desktop" || { echo "launcher does not run lampbench"; missing=1; }
grep -qx 'Icon=lampbench' "$dest/usr/share/applications/lampbench.desktop" || { echo "launcher has no icon"; missing=1; }
[ "$missing" -eq 0 ] && echo "installed: ${#expected[@]} files in place"
exit "$missing"
