# SPDX-License-Identifier: MIT
# The installer's pages in Chinese and in English, as a user goes through them (under Wine on
# an X server of the check's own, Xvfb, with a window manager, openbox): installer_pages.exe
# picks the language, and on each page writes the texts of the window's controls; the
# picture of the page is taken from the screen (ImageMagick's import) into
# PICTURES/<language>/page-N.png. The texts each page must show are checked, read from the
# window itself. Run by scripts/wine-run --script, inside its mount namespace:
#   installer_pages.sh lampbench-<version>-setup.exe installer_pages.exe PICTURES
set -uo pipefail
setup="$(realpath "$1")" helper="$(realpath "$2")" pictures="$3"
version="$(basename "$setup" | sed 's/^lampbench-\(.*\)-setup\.exe$/\1/')"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
work="$(mktemp -d)"
mkdir -p "$pictures"
pictures="$(realpath "$pictures")"
cd "$work"
source "$here/checks.sh"
prefix="$WINEPREFIX"
x_pids=()
cleanup() {
    for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null; done
    checks_cleanup
}
trap cleanup EXIT

# The font that stands in for the Chinese pages' own (below), which Wine finds through fontconfig.
[ -n "$(fc-list 'WenQuanYi Micro Hei' family)" ] ||
    { fail "no WenQuanYi Micro Hei (fonts-wqy-microhei): the Chinese pages would show boxes"; exit 1; }

# The X server, on a display it picks itself (written once it takes clients), and the window
# manager, ready once it has named itself on the root window.
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.out" 2>&1 &
x_pids+=($!)
read -r -t 60 -u "$display_fd" number || { fail "Xvfb did not start: $(cat "$work/xvfb.out")"; exit 1; }
export DISPLAY=":$number"
openbox --sm-disable >"$work/openbox.out" 2>&1 &
x_pids+=($!)
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { fail "openbox did not start"; exit 1; }

# pages LANGUAGE-ENTRY NAME: the installer walked through in that language, in a prefix of its
# own (an install is made, into Program Files, as the pages go); the texts in
# $work/NAME/page-N.txt, the pictures in PICTURES/NAME/page-N.png.
pages() {
    local entry="$1" name="$2" shots="$pictures/$2" out="$work/$2"
    rm -rf "$shots" "$out"
    mkdir -p "$shots" "$out"
    export WINEPREFIX="$prefix-$name"
    "$wine_run" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
    # The Chinese pages ask for 宋体 (SimSun), which Wine does not have, and would fall back to
    # a font without Chinese glyphs (boxes): WenQuanYi Micro Hei stands in for it.
    local font
    for font in 宋体 SimSun 新宋体 NSimSun; do
        "$wine_run" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" \
            /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
    done
    "$wine_run" "$helper" "$(windows_path "$setup")" "$entry" "$(windows_path "$out")" \
        >"$out/helper.out" 2>&1 &
    local run=$! page=1
    while kill -0 "$run" 2>/dev/null; do
        if [ -f "$out/page-$page.ready" ]; then
            read -r x y width height <"$out/page-$page.ready"
            import -window root -crop "${width}x${height}+${x}+${y}" +repage \
                "$shots/page-$page.png" 2>>"$out/import.out"
            touch "$out/page-$page.done"
            page=$((page + 1))
        fi
        sleep 0.1
    done
    wait "$run"
    local code=$?
    [ "$code" -eq 0 ] && pass "$name: the installer went through its pages and installed" ||
        fail "$name: the walk through the pages ended with status $code: $(said "$out/helper.out")"
    "$wine_run" --wait
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
    export WINEPREFIX="$prefix"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# expect NAME PAGE LINE...: page PAGE of NAME shows each LINE ("class<TAB>text", the
# first line the window's title), and its picture was taken.
expect() {
    local name="$1" page="$2" file="$work/$1/page-$2.txt" line missing=""
    shift 2
    for line in "$@"; do
        grep -qxF -- "$line" "$file" 2>/dev/null || missing+=" '${line//$'\t'/: }'"
    done
    [ -z "$missing" ] && pass "$name: page $page shows its texts" ||
        fail "$name: page $page lacks$missing; it shows:" "$(tr '\t' ':' <"$file" 2>/dev/null)"
    [ -s "$pictures/$name/page-$page.png" ] && pass "$name: page $page's picture" ||
        fail "$name: no picture of page $page"
}
tab=$'\t'
# The window's title as the installer makes it, a space at its end.
en_title="Lampbench $version Setup " zh_title="Lampbench $version 安装 "

pages "English" en
expect en 1 "$en_title" "Static${tab}License Agreement" \
    "Static${tab}Please review the license terms before installing Lampbench $version." \
    "Button${tab}I &Agree"
expect en 2 "$en_title" "Static${tab}Choose Users" \
    "Button${tab}Install for anyone using this computer" "Button${tab}Install just for me"
expect en 3 "$en_title" "Static${tab}Choose Components"
expect en 4 "$en_title" "Static${tab}Choose Install Location" \
    "Edit${tab}C:\\Program Files\\Lampbench" "Button${tab}&Install"
expect en 5 "$en_title" "Static${tab}Completing Lampbench $version Setup" \
    "Button${tab}Start Lampbench" "Button${tab}&Finish"

pages "中文(简体)" zh
expect zh 1 "$zh_title" "Static${tab}许可证协议" \
    "Static${tab}在安装 Lampbench $version 之前，请阅读许可证条款。" "Button${tab}我接受(&I)"
expect zh 2 "$zh_title" "Static${tab}选择用户" \
    "Button${tab}为本机所有用户安装(&A)" "Button${tab}只为我自己安装(&M)"
expect zh 3 "$zh_title" "Static${tab}选择组件"
expect zh 4 "$zh_title" "Static${tab}选择安装位置" \
    "Edit${tab}C:\\Program Files\\Lampbench" "Button${tab}安装(&I)"
expect zh 5 "$zh_title" "Static${tab}Lampbench $version 安装程序结束" \
    "Button${tab}启动 Lampbench" "Button${tab}完成(&F)"
exit "$failed"
