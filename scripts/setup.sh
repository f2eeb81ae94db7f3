# SPDX-License-Identifier: MIT
# Shared by ./scripts/demo and ./scripts/test: installs the Debian packages that are
# missing, then configures and builds a tree. Source it; do not run it.

LAMPBENCH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the build needs (Qt Linguist's tools build the English translation, help2man the
# manual pages), the CJK font the Chinese captions are drawn with, and Qt's own strings in
# Chinese.
LAMPBENCH_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-tools-dev
    qt6-l10n-tools help2man fonts-wqy-microhei qt6-translations-l10n)

lampbench_missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' \
            || printf '%s\n' "$pkg"
    done
}

# Installs whatever of "$@" is missing: as root directly, otherwise through sudo when there
# is one; without either it prints the apt line to run and fails.
lampbench_install() {
    local missing
    mapfile -t missing < <(lampbench_missing_packages "$@")
    [ "${#missing[@]}" -eq 0 ] && return 0
    local apt=(apt-get install -y --no-install-recommends "${missing[@]}")
    local run=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages. Run as root, then start this again:" >&2
            echo "  apt-get update && ${apt[*]}" >&2
            return 1
        fi
        run=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${run[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}"
}

# lampbench_build DIR [cmake options...]: configure once, then build incrementally.
lampbench_build() {
    local dir="$1"
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$LAMPBENCH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
    fi
    cmake --build "$dir" --parallel
}
