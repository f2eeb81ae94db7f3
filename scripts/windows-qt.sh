# SPDX-License-Identifier: MIT
# Sourced by ./scripts/windows: Qt's qtbase built for Windows (mingw-w64, posix threads) from
# Debian's own source package, once, and kept in ~/.cache/lampbench/ under a key made of the
# qt6-base version, the configure options and the toolchain file; and QCustomPlot's source,
# from Debian's source package of the version the Linux build uses, kept there under a key
# that names that version. The system's apt configuration is not touched: the sources come
# through a sources list and state folder of our own, and are checked as apt checks them.

LAMPBENCH_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/lampbench"

# What qtbase is built without: no OpenGL (dynamicgl would still want it), no SQL or D-Bus,
# and no tablet events (Debian's tarball drops the headers they need). PrintSupport is built:
# QCustomPlot's header includes it whatever is used of it. Left out too, to keep the build
# short on a small machine, is what neither the programs nor QCustomPlot use: the Concurrent
# and Xml modules, the GIF and JPEG plugins (the programs load only ICO), TUIO touch, the
# graphics view and effects, the widgets and dialogs no window has, and Markdown and ODF.
LAMPBENCH_QT_OPTIONS=(-DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_gif=OFF -DFEATURE_jpeg=OFF
    -DFEATURE_tuiotouch=OFF -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF
    -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF
    -DFEATURE_fontdialog=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_wizard=OFF
    -DFEATURE_undoview=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
    -DFEATURE_keysequenceedit=OFF -DFEATURE_columnview=OFF -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_splashscreen=OFF -DFEATURE_toolbox=OFF -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_openssl=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)
# The source and build folders are written into the DLLs (__FILE__ of Qt's warnings) as
# paths relative to the work folder, never as paths of this machine. Part of the key,
# but the folder it names is not: every machine gets the same key and the same DLLs.
LAMPBENCH_QT_PATH_MAP='-ffile-prefix-map=@WORK@/='

# lampbench_cache_once WHAT NAME PREFIX WORK BUILD [ARGUMENTS...]: makes PREFIX by running
# BUILD ARGUMENTS... WORK PREFIX, unless an earlier run made it complete; prints PREFIX. One
# making of a NAME at a time: a second caller waits for the first (telling WHAT it waits for)
# and then uses what it made. WORK is the build's scratch folder, gone when it succeeds.
lampbench_cache_once() {
    local what="$1" name="$2" prefix="$3" work="$4" lock
    shift 4
    mkdir -p "$LAMPBENCH_CACHE"
    exec {lock}>"$LAMPBENCH_CACHE/$name.lock"
    if ! flock --nonblock "$lock"; then
        echo "== $what: waiting for the build another run is making (${name#*-})" >&2
        flock "$lock"
    fi
    local status=0
    if [ ! -f "$prefix/.complete" ]; then
        rm -rf "$work" "$prefix"
        "$@" "$work" "$prefix" || status=$?
        [ "$status" -ne 0 ] || { touch "$prefix/.complete" && rm -rf "$work"; }
    fi
    exec {lock}>&-
    [ "$status" -eq 0 ] && printf '%s\n' "$prefix"
    return "$status"
}

# lampbench_windows_qt: prints the folder of the installed mingw qtbase, building it first if
# the cache has none for this version and these options.
lampbench_windows_qt() {
    local version key
    version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
    key="$( (printf '%s\n' "$version" "${LAMPBENCH_QT_OPTIONS[@]}" "$LAMPBENCH_QT_PATH_MAP" &&
        cat "$LAMPBENCH_ROOT/packaging/windows/mingw-w64.cmake") | sha256sum | cut -c1-12)"
    lampbench_cache_once "qtbase for Windows" "qtbase-$key" "$LAMPBENCH_CACHE/qtbase-mingw-$key" \
        "$LAMPBENCH_CACHE/qtbase-work-$key" lampbench_windows_qt_build "$version"
}

# lampbench_windows_qcustomplot: prints the folder of QCustomPlot's source (qcustomplot.h,
# qcustomplot.cpp, debian/copyright), Debian's source package of the version of
# libqcustomplot-dev, fetching it first if the cache has none of that version.
lampbench_windows_qcustomplot() {
    local version
    version="$(dpkg-query -W -f='${Version}' libqcustomplot-dev)"
    lampbench_cache_once "QCustomPlot's source" "qcustomplot-$version" \
        "$LAMPBENCH_CACHE/qcustomplot-source-$version" "$LAMPBENCH_CACHE/qcustomplot-work-$version" \
        lampbench_windows_qcustomplot_fetch "$version"
}

# lampbench_debian_source PACKAGE VERSION WORK: fetches the source package PACKAGE VERSION
# into WORK/src and unpacks it there; prints the unpacked folder. apt checks the .dsc and the
# archives against the archive's signed index; then, as apt source does, the archives are
# checked against the .dsc's own SHA-256 sums and dpkg-source unpacks them (apt already
# having checked the .dsc, dpkg-source does not look for its uploader's signature).
lampbench_debian_source() {
    local package="$1" version="$2" work="$3"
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
    echo "== fetching the source of $package $version" >&2
    "${apt[@]}" update >&2 || return 1
    (cd "$work/src" && "${apt[@]}" source --download-only --only-source "$package=$version" >&2) ||
        return 1
    local dsc="$work/src/${package}_${version#*:}.dsc"
    [ -f "$dsc" ] || { echo "no $dsc fetched" >&2; return 1; }
    lampbench_check_dsc "$dsc" || return 1
    (cd "$work/src" && dpkg-source --no-check -x "$dsc" >&2) || return 1
    local src
    src="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)"
    [ -n "$src" ] || { echo "no $package source unpacked in $work/src" >&2; return 1; }
    printf '%s\n' "$src"
}

# lampbench_check_dsc DSC: each file the .dsc lists (beside it) has the size and SHA-256 sum
# it gives.
lampbench_check_dsc() {
    local dsc="$1" sum size file listed=0
    while read -r sum size file; do
        listed=1
        if [ "$(stat -c %s "$(dirname "$dsc")/$file" 2>/dev/null)" != "$size" ] ||
            [ "$(sha256sum <"$(dirname "$dsc")/$file" | cut -d' ' -f1)" != "$sum" ]; then
            echo "$file is not the file $(basename "$dsc") lists (size $size, SHA-256 $sum)" >&2
            return 1
        fi
    done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ //p' "$dsc")
    [ "$listed" -eq 1 ] || { echo "$dsc lists no SHA-256 sums" >&2; return 1; }
}

# lampbench_windows_qt_build VERSION WORK PREFIX: fetches qt6-base VERSION's source into
# WORK, builds it there and installs it into PREFIX. Called with the key's lock held.
lampbench_windows_qt_build() {
    local version="$1" work="$2" prefix="$3" src
    src="$(lampbench_debian_source qt6-base "$version" "$work")" || return 1

    echo "== qtbase for Windows: configure and build (a few minutes on many cores)" >&2
    local map="${LAMPBENCH_QT_PATH_MAP//@WORK@/$work}"
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$LAMPBENCH_ROOT/packaging/windows/mingw-w64.cmake" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${LAMPBENCH_QT_OPTIONS[@]}" >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log" >&2; return 1; }
    cmake --build "$work/build" --parallel "${LAMPBENCH_JOBS:-$(nproc)}" >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; return 1; }
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log" >&2; return 1; }
}

# lampbench_windows_qcustomplot_fetch VERSION WORK PREFIX: fetches qcustomplot VERSION's
# source into WORK and keeps the unpacked tree as PREFIX. Called with the key's lock held.
lampbench_windows_qcustomplot_fetch() {
    local version="$1" work="$2" prefix="$3" src file
    src="$(lampbench_debian_source qcustomplot "$version" "$work")" || return 1
    for file in qcustomplot.h qcustomplot.cpp debian/copyright; do
        [ -f "$src/$file" ] || { echo "no $file in qcustomplot $version's source" >&2; return 1; }
    done
    mv "$src" "$prefix"
}
