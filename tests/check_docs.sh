#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds the documentation to what the scripts do: the table of packages in docs/tests.md
# names exactly the Debian packages that scripts/ install, its table of fuzz targets exactly
# the targets the test command fuzzes and fuzz/ builds, and every link of README.md and
# docs/ leads to a file that is there (and, with #, to a heading of it).
#   check_docs.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failed=0
fail() {
    echo "$*"
    failed=1
}

# differ WHAT LEFT_NAME LEFT RIGHT_NAME RIGHT: fails with what one list has and the other lacks.
differ() {
    local what="$1" left_name="$2" left="$3" right_name="$4" right="$5" name
    for name in $(comm -23 <(sort -u <<<"$left") <(sort -u <<<"$right")); do
        fail "$what: $name is in $left_name but not in $right_name"
    done
    for name in $(comm -13 <(sort -u <<<"$left") <(sort -u <<<"$right")); do
        fail "$what: $name is in $right_name but not in $left_name"
    done
}

# The rows of the table under HEADING in PAGE: its first column's backquoted names, leaving
# out what a parenthesis says of them.
first_column() {
    local page="$1" heading="$2"
    awk -v heading="$heading" '
        $0 == heading { inside = 1; next }
        inside && /^#/ { exit }
        inside && /^\| `/ { split($0, cells, "|"); print cells[2] }' "$page" |
        sed -E 's/\([^)]*\)//g' | grep -o '`[^`]*`' | tr -d '`'
}

# The packages: every list given to lampbench_install in scripts/, the build's own included.
installed="$(
    # LAMPBENCH_PACKAGES=( ... ) and each lampbench_install call, continued lines joined.
    sed -e ':a' -e '/\\$/N; s/\\\n//; ta' scripts/* |
        sed -E -n -e '/^LAMPBENCH_PACKAGES=\(/,/\)/p' -e 's/.*lampbench_install (.*)/\1/p' |
        sed -E 's/LAMPBENCH_PACKAGES=\(//; s/\).*//; s/"\$\{LAMPBENCH_PACKAGES\[@\]\}"//; s/#.*//' |
        tr -s ' \t' '\n' | grep -E '^[a-z0-9][a-z0-9.+-]+$'
)"
[ -n "$installed" ] || fail "found no package that scripts/ install"
documented="$(first_column docs/tests.md '## What the two commands install')"
[ -n "$documented" ] || fail "docs/tests.md has no table of packages"
differ "packages" "docs/tests.md" "$documented" "what scripts/ install" "$installed"

# The fuzz targets: the test command's list, fuzz/'s targets and the table.
fuzzed="$(sed -n -E 's/^ *local targets=\((.*)\)$/\1/p' scripts/test | tr ' ' '\n')"
built="$(sed -n -E 's/^ *lampbench_fuzz\(([a-z_]+) .*/\1/p' fuzz/CMakeLists.txt)"
tabled="$(first_column docs/tests.md '# Tests' | grep -v '^$' || true)"
[ -n "$fuzzed" ] || fail "found no fuzz target in scripts/test"
differ "fuzz targets" "scripts/test" "$fuzzed" "fuzz/CMakeLists.txt" "$built"
differ "fuzz targets" "docs/tests.md" "$tabled" "scripts/test" "$fuzzed"

# A heading's anchor as the pages' host makes it: lower case, spaces as -, no punctuation.
anchors() {
    sed -n -E 's/^#+ (.*)/\1/p' "$1" | tr '[:upper:]' '[:lower:]' |
        sed -E 's/[`*]//g; s/[^[:alnum:] _-]//g; s/ /-/g'
}
for page in README.md docs/*.md; do
    dir="$(dirname "$page")"
    while IFS= read -r link; do
        case "$link" in http://* | https://* | mailto:*) continue ;; esac
        file="${link%%#*}" anchor=""
        [[ "$link" == *"#"* ]] && anchor="${link#*#}"
        target="$page"
        [ -z "$file" ] || target="$dir/$file"
        if [ ! -e "$target" ]; then
            fail "$page links to $link, which is not there"
        elif [ -n "$anchor" ] && ! anchors "$target" | grep -qx -- "$anchor"; then
            fail "$page links to $link, but $target has no such heading"
        fi
    done < <(grep -o -E '\]\([^)]+\)' "$page" | sed -E 's/^\]\(//; s/\)$//')
done

[ "$failed" -eq 0 ] && echo "the docs name what the scripts install and fuzz; every link leads somewhere"
exit "$failed"
