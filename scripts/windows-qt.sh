# SPDX-License-Identifier: MIT
# Sourced by ./scripts/windows: Qt's qtbase built for Windows (mingw-w64, posix threads) from
# Debian's own source package, once, and kept in ~/.cache/lampbench/ under a key made of the
# qt6-base version, the configure options and the toolchain file. The system's apt
# configuration is not touched: the source comes through a sources list and state folder of
# our own.

LAMPBENCH_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/lampbench"

# What qtbase is built without: no OpenGL (dynamicgl would still want it), no SQL, D-Bus or
# printing, and no tablet events (Debian's tarball drops the headers they need).
LAMPBENCH_QT_OPTIONS=(-DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_openssl=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)
# The source and build folders are written into the DLLs (__FILE__ of Qt's warnings) as
# paths relative to the work folder, never as paths of this machine. Part of the key,
# but the folder it names is not: every machine gets the same key and the same DLLs.
LAMPBENCH_QT_PATH_MAP='-ffile-prefix-map=@WORK@/='

# lampbench_windows_qt: prints the folder of the installed mingw qtbase, building it first if
# the cache has none for this version and these options. One build of a key at a time: a
# second caller waits for the first and then uses its build.
lampbench_windows_qt() {
    local version key prefix work lock
    version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
    key="$( (printf '%s\n' "$version" "${LAMPBENCH_QT_OPTIONS[@]}" "$LAMPBENCH_QT_PATH_MAP" &&
        cat "$LAMPBENCH_ROOT/packaging/windows/mingw-w64.cmake") | sha256sum | cut -c1-12)"
    prefix="$LAMPBENCH_CACHE/qtbase-mingw-$key"
    work="$LAMPBENCH_CACHE/qtbase-work-$key"
    mkdir -p "$LAMPBENCH_CACHE"
    exec {lock}>"$LAMPBENCH_CACHE/qtbase-$key.lock"
    if ! flock --nonblock "$lock"; then
        echo "== qtbase for Windows: waiting for the build another run is making ($key)" >&2
        flock "$lock"
    fi
    local status=0
    if [ ! -f "$prefix/.complete" ]; then
        rm -rf "$work" "$prefix"
        lampbench_windows_qt_build "$version" "$work" "$prefix" || status=$?
        [ "$status" -ne 0 ] || { touch "$prefix/.complete" && rm -rf "$work"; }
    fi
    exec {lock}>&-
    [ "$status" -eq 0 ] && printf '%s\n' "$prefix"
    return "$status"
}

# lampbench_windows_qt_build VERSION WORK PREFIX: fetches qt6-base VERSION's source into
# WORK, builds it there and installs it into PREFIX. Called with the key's lock held.
lampbench_windows_qt_build() {
    local version="$1" work="$2" prefix="$3"
    mkdir -p "$work/apt/state/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
    # The same archive the system uses, for sources only, with Debian's key.
    cat >"$work/apt/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
    local apt=(apt-get -q -o "Dir::Etc::SourceList=$work/apt/sources.list"
        -o Dir::Etc::SourceParts=/nonexistent -o "Dir::State=$work/apt/state"
        -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1
        -o "APT::Sandbox::User=$(id -un)")
    echo "== qtbase for Windows: fetching the source of qt6-base $version" >&2
    "${apt[@]}" update >&2 || return 1
    (cd "$work/src" && "${apt[@]}" source --only-source "qt6-base=$version" >&2) || return 1
    local src
    src="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
    [ -n "$src" ] || { echo "no qt6-base source unpacked in $work/src" >&2; return 1; }

    echo "== qtbase for Windows: configure and build (a few minutes on many cores)" >&2
    local map="${LAMPBENCH_QT_PATH_MAP//@WORK@/$work}"
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$LAMPBENCH_ROOT/packaging/windows/mingw-w64.cmake" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${LAMPBENCH_QT_OPTIONS[@]}" >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log" >&2; return 1; }
    cmake --build "$work/build" --parallel >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; return 1; }
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log" >&2; return 1; }
}
