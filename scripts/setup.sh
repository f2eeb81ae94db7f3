# SPDX-License-Identifier: MIT
# Shared by ./scripts/demo and ./scripts/test: installs the Debian packages that are
# missing, then configures and builds a tree. Source it; do not run it.

LAMPBENCH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the build needs (Qt Linguist's tools build the English translation, help2man the
# manual pages, libmosquitto, libmodbus and protobuf-c the bridge), the CJK font the
# Chinese captions are drawn with, and Qt's own strings in Chinese.
LAMPBENCH_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev
    qt6-tools-dev qt6-l10n-tools help2man libmosquitto-dev libmodbus-dev libprotobuf-c-dev
    protobuf-c-compiler fonts-wqy-microhei qt6-translations-l10n libqcustomplot-dev)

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

# How many compilers run at once: LAMPBENCH_JOBS, or every core.
LAMPBENCH_JOBS="${LAMPBENCH_JOBS:-$(nproc)}"
# How many suites run at once: LAMPBENCH_SUITE_JOBS, or as many as compilers but at least 8.
# A suite spends most of its time waiting on the line at the controller's pace, a few seconds
# of processor time in minutes: on a small machine two at a time would leave it idle.
LAMPBENCH_SUITE_JOBS="${LAMPBENCH_SUITE_JOBS:-$((LAMPBENCH_JOBS > 8 ? LAMPBENCH_JOBS : 8))}"

# lampbench_build DIR [cmake options...]: configure once, then build incrementally.
lampbench_build() {
    local dir="$1"
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$LAMPBENCH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
    fi
    cmake --build "$dir" --parallel "$LAMPBENCH_JOBS"
}

# lampbench_test_unprivileged DIR: runs the suites of the build in DIR as the user nobody,
# with a home of its own, as root (CI) can. Users are not root: a device left exclusive, a
# file only root may open, shows up here. The build is lent to nobody for the run. Where a
# folder above the tree is closed to nobody (a clone in a mktemp -d folder), the run goes in
# a mount namespace of its own in which that folder is an open one holding only the path to
# the tree, and the tree itself is there as it is: the suites run from the one build, at the
# paths it was built with. Only where that cannot be (the tree itself unreadable to nobody,
# or no mount namespace to be had) is a copy of the source built and tested in a temporary
# folder.
lampbench_test_unprivileged() {
    local dir home status=0
    dir="$(realpath "$1")"
    local as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
    home="$(mktemp -d)"
    # Its runtime folder too, which Qt would otherwise make in /tmp and leave there.
    mkdir -m 0700 "$home/runtime"
    chown nobody:nogroup "$home" "$home/runtime"
    local suites=("${as_nobody[@]}" env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" PATH="$PATH"
        QT_QPA_PLATFORM=offscreen
        ctest --test-dir "$dir" --output-on-failure --parallel "$LAMPBENCH_SUITE_JOBS")
    local owner closed
    owner="$(stat -c %u:%g "$dir")"
    closed="$(lampbench_closed_above nobody "$LAMPBENCH_ROOT")"
    if [ -z "$closed" ] && "${as_nobody[@]}" test -r "$LAMPBENCH_ROOT/CMakeLists.txt" -a -x "$dir"; then
        chown -R nobody:nogroup "$dir"
        (cd "$LAMPBENCH_ROOT" && "${suites[@]}") || status=$?
        chown -R "$owner" "$dir"
    elif [ -n "$closed" ] && lampbench_opened_view "$closed" "$LAMPBENCH_ROOT" \
        "${as_nobody[@]}" test -r "$LAMPBENCH_ROOT/CMakeLists.txt" -a -x "$dir"; then
        echo "== $closed is closed to nobody: the suites run in a mount namespace where it is open"
        chown -R nobody:nogroup "$dir"
        lampbench_opened_view "$closed" "$LAMPBENCH_ROOT" "${suites[@]}" || status=$?
        chown -R "$owner" "$dir"
    else
        echo "== the tree is closed to nobody: a copy of its source is built and tested as nobody"
        local copy
        copy="$(mktemp -d)"
        chmod 755 "$copy"
        git -C "$LAMPBENCH_ROOT" ls-files -z | (cd "$LAMPBENCH_ROOT" && xargs -0 cp --parents -t "$copy")
        # What the test command installed from npm under build/ goes along: nobody has no npm
        # set-up of its own to install it again with.
        local installed
        for installed in modbus-client sparkplug-host; do
            if [ -d "$LAMPBENCH_ROOT/build/$installed" ]; then
                mkdir -p "$copy/build" && cp -r "$LAMPBENCH_ROOT/build/$installed" "$copy/build/"
            fi
        done
        chown -R nobody:nogroup "$copy"
        "${as_nobody[@]}" env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" PATH="$PATH" \
            QT_QPA_PLATFORM=offscreen bash -c \
            "cmake -S '$copy' -B '$copy/build' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
             cmake --build '$copy/build' --parallel $LAMPBENCH_JOBS >/dev/null &&
             ctest --test-dir '$copy/build' --output-on-failure --parallel $LAMPBENCH_SUITE_JOBS" || status=$?
        rm -rf "$copy"
    fi
    rm -rf "$home"
    return "$status"
}

# lampbench_closed_above USER PATH: prints the topmost folder above PATH that USER may not
# pass through, or nothing when USER may reach PATH.
lampbench_closed_above() {
    local user="$1" path="$2" above=""
    local part parts
    IFS=/ read -r -a parts <<<"${path#/}"
    for part in "${parts[@]:0:${#parts[@]}-1}"; do
        above="$above/$part"
        if ! setpriv --reuid="$user" --regid=nogroup --clear-groups --reset-env test -x "$above"; then
            printf '%s\n' "$above"
            return 0
        fi
    done
}

# lampbench_opened_view CLOSED TREE COMMAND...: runs COMMAND (as root, which may drop to
# another user) in the folder TREE, in a mount namespace of its own in which the folder
# CLOSED above TREE is an empty one anyone may pass through, holding only the folders on the
# way to TREE, and TREE itself bound there. Returns COMMAND's status; nothing is left mounted.
lampbench_opened_view() {
    local closed="$1" tree="$2" status=0 holder
    shift 2
    holder="$(mktemp -d /tmp/lampbench-view.XXXXXX)"
    # Inside: the tree held aside, a fresh open folder over CLOSED, the way down to the tree
    # made in it, and the tree put back at its own path.
    unshare --mount bash -c '
        holder="$1" closed="$2" tree="$3"
        shift 3
        mount --bind "$tree" "$holder" &&
            mount -t tmpfs -o mode=755,size=1m lampbench-view "$closed" || exit 125
        way="$closed"
        IFS=/ read -r -a parts <<<"${tree#"$closed"/}"
        for part in "${parts[@]}"; do
            way="$way/$part"
            mkdir -m 755 "$way" || exit 125
        done
        mount --bind "$holder" "$tree" && cd "$tree" || exit 125
        exec "$@"' lampbench-view "$holder" "$closed" "$tree" "$@" || status=$?
    rmdir "$holder"
    return "$status"
}

# lampbench_user_namespaces WHAT: true where this user may make a user namespace; otherwise
# says that WHAT needs one, and what to enable, on standard error.
lampbench_user_namespaces() {
    unshare --user --map-root-user true 2>/dev/null && return 0
    echo "$1 needs unprivileged user namespaces, which this machine does not allow." >&2
    local setting off on value named=0
    # Each setting that turns them off, with its value when off and the value that allows them.
    for setting in kernel.unprivileged_userns_clone:0:1 user.max_user_namespaces:0:15000 \
        kernel.apparmor_restrict_unprivileged_userns:1:0; do
        IFS=: read -r setting off on <<<"$setting"
        value="$(cat "/proc/sys/${setting//.//}" 2>/dev/null)" || continue
        if [ "$value" = "$off" ]; then
            echo "  $setting is $value: as root, sysctl -w $setting=$on allows them" >&2
            named=1
        fi
    done
    if [ "$named" -eq 1 ]; then
        echo "  (a file in /etc/sysctl.d/ keeps that), or run the test command as root." >&2
    else
        echo "  No setting of the kernel's says so: a container's runtime (its seccomp profile)" >&2
        echo "  may forbid them; allow them there, or run the test command as root." >&2
    fi
    return 1
}

# lampbench_test_with_hosts DIR: runs the suites of the build in DIR under a hosts file that
# names localhost as a stock Debian's does, where a client that asks for "localhost" gets ::1
# first. The file is bound over /etc/hosts in a mount namespace of the run's own: as root
# directly; as another user inside a user namespace, in which the suites run as that user
# again (a second namespace maps them back), not as its root.
lampbench_test_with_hosts() {
    local dir="$1" hosts status=0
    hosts="$(mktemp)"
    {
        echo "::1 localhost ip6-localhost ip6-loopback"
        echo "127.0.0.1 localhost"
        grep -Ev '(^|[[:space:]])localhost([[:space:]]|$)' /etc/hosts
    } >"$hosts"
    chmod 644 "$hosts"
    # Inside, before the suites: the bind took hold and localhost is ::1 first.
    local bind='mount --bind "$0" /etc/hosts &&
        getent ahosts localhost | head -n 1 | grep -q "^::1 " ||
        { echo "could not put a hosts file with ::1 first in place" >&2; exit 1; }'
    local suites=(env QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure
        --parallel "$LAMPBENCH_SUITE_JOBS")
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount bash -c "$bind"' && exec "$@"' "$hosts" "${suites[@]}" || status=$?
    else
        lampbench_user_namespaces "A run under a hosts file of its own" || { rm -f "$hosts"; return 1; }
        unshare --user --map-root-user --mount bash -c "$bind"' && exec unshare --user \
            --map-user="$1" --map-group="$2" -- "${@:3}"' "$hosts" "$(id -u)" "$(id -g)" \
            "${suites[@]}" || status=$?
    fi
    rm -f "$hosts"
    return "$status"
}
