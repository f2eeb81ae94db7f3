# SPDX-License-Identifier: MIT
# The installer under Wine, in a prefix made for the run: a silent install into Program
# Files puts exactly the staged files there, a Start-menu entry for every account and an
# entry in the list of programs (64-bit view of the registry); the installed panel polls
# COM1 (mapped to the virtual controller); a silent uninstall removes every file, shortcut
# and key it made. Installed into a folder that holds files of the user's, the uninstaller
# leaves those. Run by scripts/wine-run --script, inside its mount namespace:
#   installer.sh lampbench-<version>-setup.exe STAGED-FOLDER lampbench-sim
set -uo pipefail
setup="$(realpath "$1")" stage="$(realpath "$2")" sim="$(realpath "$3")"
version="${stage##*/lampbench-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
work="$(mktemp -d)"
cd "$work"
source "$here/checks.sh"
trap checks_cleanup EXIT
"$wine_run" --wait && flock "$WINEPREFIX.lock" rm -rf "$WINEPREFIX" # no server of it, nor its folder
drive="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lampbench'
publisher="The Lampbench developers"

# files FOLDER: the files under FOLDER, one a line, sorted.
files() { (cd "$1" && find . -type f | LC_ALL=C sort); }
# what_wine_has: every file and folder of the prefix's drive but Wine's temporary ones.
what_wine_has() {
    (cd "$drive" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune -o \
        -print | LC_ALL=C sort)
}
# run NAME WINDOWS-PROGRAM [ARGUMENTS...]: a program that must end with status 0.
run() {
    local name="$1" code=0
    shift
    "$wine_run" "$@" >"$work/out" 2>&1 || code=$?
    [ "$code" -eq 0 ] && pass "$name" || fail "$name: status $code: $(said "$work/out")"
}
# registry_key KEY [VIEW]: the key's values as reg query prints them; status 1 if it is not there.
registry_key() { "$wine_run" reg query "$1" /reg:"${2:-64}" 2>/dev/null | tr -d '\r'; }
# value DUMP NAME: the data of value NAME in a registry_key dump.
value() { sed -n "s/^    $2    REG_[A-Z_]*    //p" <<<"$1"; }
# version_string NAME: the installer's version information string NAME (both languages).
version_string() { strings -el "$setup" | grep -A1 -x "$1" | sed -n 2p; }

echo "-- the installer itself"
for name in ProductName:Lampbench ProductVersion:"$version" CompanyName:"$publisher" \
    FileVersion:"$version" LegalCopyright:"Copyright (c) 2026 $publisher"; do
    got="$(version_string "${name%%:*}")"
    [ "$got" = "${name#*:}" ] && pass "its version information: ${name%%:*}" ||
        fail "its version information: ${name%%:*} is '$got', not '${name#*:}'"
done
# In Simplified Chinese (language 0804, code page 936) and in English (0409, 1252).
languages="$(strings -el "$setup" | grep -Ex '(0804|0409)[0-9a-f]{4}' | LC_ALL=C sort | tr '\n' ' ')"
[ "$languages" = "040904e4 080403a8 " ] && pass "its version information in Chinese and English" ||
    fail "its version information's languages: '$languages'"

echo "-- a silent install into Program Files"
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 # the prefix made
before="$(what_wine_has)"
user="$(basename "$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)")"
folder="$drive/Program Files/Lampbench"
menu="Microsoft/Windows/Start Menu/Programs/Lampbench.lnk"
run "the installer, silent" "$setup" /S
expected="$( (files "$stage" && echo ./uninstall.exe) | LC_ALL=C sort)"
got="$(files "$folder" 2>/dev/null)"
[ "$got" = "$expected" ] && pass "Program Files holds the staged files and the uninstaller" ||
    fail "Program Files holds other files:" "$(diff <(echo "$expected") <(echo "$got"))"
[ -f "$drive/ProgramData/$menu" ] && [ ! -e "$drive/users/$user/AppData/Roaming/$menu" ] &&
    pass "the Start-menu entry is every account's" ||
    fail "the Start-menu entry is not in the common Start menu:" "$(cd "$drive" && find . -name 'Lampbench.lnk')"
entry="$(registry_key "$uninstall_key")"
size="$(find "$stage" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')"
for name in DisplayName:Lampbench DisplayVersion:"$version" Publisher:"$publisher" \
    'DisplayIcon:C:\Program Files\Lampbench\lampbench.exe,0' \
    'InstallLocation:C:\Program Files\Lampbench' "EstimatedSize:$(printf '0x%x' "$size")" \
    'UninstallString:"C:\Program Files\Lampbench\uninstall.exe"'; do
    got="$(value "$entry" "${name%%:*}")"
    [ "$got" = "${name#*:}" ] && pass "the list of programs: ${name%%:*}" ||
        fail "the list of programs: ${name%%:*} is '$got', not '${name#*:}'"
done
if registry_key "$uninstall_key" 32 >/dev/null; then
    fail "the entry is in the 32-bit view of the registry"
else
    pass "the entry is in the 64-bit view only"
fi

echo "-- the installed panel"
controller plc --memory 00A0=A5
LAMPBENCH_COM1="$work/plc" panel_polls "the installed panel polls COM1" \
    'C:\Program Files\Lampbench\lampbench.exe'

echo "-- a silent uninstall"
run "the uninstaller, silent" 'C:\Program Files\Lampbench\uninstall.exe' /S
[ ! -e "$folder" ] && pass "the install folder is gone" ||
    fail "the install folder is still there:" "$(files "$folder")"
for key in "$uninstall_key" 'HKLM\Software\Lampbench'; do
    registry_key "$key" >/dev/null && fail "the key $key is still there" || pass "the key $key is gone"
done
after="$(what_wine_has)"
[ "$after" = "$before" ] && pass "nothing of the install is left on the drive" ||
    fail "the drive differs from before the install:" "$(diff <(echo "$before") <(echo "$after"))"
# (The panel's own settings are the user's, in user.reg; the installer writes the machine's.)
left="$(grep -i lampbench "$WINEPREFIX/system.reg")"
[ -z "$left" ] && pass "no key of the machine names Lampbench any more" ||
    fail "keys of the machine name Lampbench still:" "$left"

echo "-- installed into a folder that holds the user's files"
tools="$drive/Tools"
mkdir -p "$tools/other-app"
echo "my notes" >"$tools/notes.txt"
echo "[other]" >"$tools/other-app/app.ini"
run "the installer, silent, into C:\\Tools" "$setup" /S '/D=C:\Tools'
[ -f "$tools/lampbench.exe" ] && pass "installed into C:\\Tools" || fail "nothing installed into C:\\Tools"
echo "mine" >"$tools/translations/mine.qm" # the user's file in a folder of the install
run "the uninstaller, silent, from C:\\Tools" 'C:\Tools\uninstall.exe' /S
expected="$(printf '%s\n' ./notes.txt ./other-app/app.ini ./translations/mine.qm)"
got="$(files "$tools")"
[ "$got" = "$expected" ] && pass "the user's files are all there and nothing of Lampbench is" ||
    fail "C:\\Tools holds other files than the user's:" "$(diff <(echo "$expected") <(echo "$got"))"
folders="$(cd "$tools" && find . -mindepth 1 -type d | LC_ALL=C sort | tr '\n' ' ')"
[ "$folders" = "./other-app ./translations " ] && pass "only the folders that hold the user's files are left" ||
    fail "the folders left in C:\\Tools: $folders"
exit "$failed"
