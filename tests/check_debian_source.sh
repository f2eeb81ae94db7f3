#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Debian source package fetched for the Windows build (qtbase, QCustomPlot) is unpacked
# only when each file its .dsc lists has the size and SHA-256 sum listed there.
#   check_debian_source.sh SOURCE_DIR
set -uo pipefail
source "$1/scripts/setup.sh"
source "$1/scripts/windows-qt.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

# dsc_for FILE...: a .dsc in $scratch that lists the files as they are now.
dsc_for() {
    {
        echo "Format: 3.0 (quilt)"
        echo "Source: example"
        echo "Checksums-Sha256:"
        for file in "$@"; do
            echo " $(sha256sum <"$scratch/$file" | cut -d' ' -f1) $(stat -c %s "$scratch/$file") $file"
        done
        echo "Files:"
        echo " 00000000000000000000000000000000 1 unused"
    } >"$scratch/example.dsc"
}
# expect NAME OUTCOME: lampbench_check_dsc on $scratch/example.dsc passes or fails.
expect() {
    local got=pass
    lampbench_check_dsc "$scratch/example.dsc" 2>"$scratch/err" || got=fail
    if [ "$got" = "$2" ]; then
        echo "PASS: $1 ($got)"
    else
        echo "FAIL: $1: $got, expected $2: $(cat "$scratch/err")"
        failed=1
    fi
}

printf 'the upstream source\n' >"$scratch/example.orig.tar.xz"
printf 'the packaging\n' >"$scratch/example.debian.tar.xz"
dsc_for example.orig.tar.xz example.debian.tar.xz
expect "the files as listed" pass
printf 'the upstream sourcE\n' >"$scratch/example.orig.tar.xz"
expect "a file changed, of the same size" fail
printf 'the upstream source, and more\n' >"$scratch/example.orig.tar.xz"
dsc_for example.orig.tar.xz example.debian.tar.xz
printf 'the upstream source, and more\n\n' >"$scratch/example.orig.tar.xz"
expect "a file grown" fail
dsc_for example.orig.tar.xz example.debian.tar.xz
rm "$scratch/example.debian.tar.xz"
expect "a file missing" fail
printf 'Format: 3.0 (quilt)\nSource: example\n' >"$scratch/example.dsc"
expect "a .dsc that lists no SHA-256 sums" fail
exit "$failed"
