# SPDX-License-Identifier: MIT
# The installer under Wine, in a prefix made for the run: a silent install into Program
# Files puts exactly the staged files there, a Start-menu entry for every account and an
# entry in the list of programs (64-bit view of the registry); the installed panel polls
# COM1 (mapped to the virtual controller); a silent uninstall removes every file, shortcut
# and key it made. Installed into a folder that holds files of the user's, the uninstaller
# leaves those. On a Windows older than 10 1809 (Wine's own default, Windows 7) it refuses to
# install. With the panel running, neither the uninstaller nor the installer changes
# anything, and both end with status 2. An older version (OLDER-SETUP, with one file more)
# installed in Program Files is removed by an install into another folder, and upgraded in
# place by one into its own: no file of it is left, one entry names the new copy. A library
# held by another program is removed at the next start, and the entry stays until then. Run by
# scripts/wine-run --script, inside its mount namespace:
#   installer.sh lampbench-<version>-setup.exe STAGED-FOLDER lampbench-sim OLDER-SETUP OLDER-STAGE
set -uo pipefail
setup="$(realpath "$1")" stage="$(realpath "$2")" sim="$(realpath "$3")"
older_setup="$(realpath "$4")" older_stage="$(realpath "$5")"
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
# windows_path FILE: FILE (a path of this machine) as Windows programs name it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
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

"$wine_run" cmd /c exit 0 >/dev/null 2>&1 # the prefix made
before="$(what_wine_has)"
echo "-- on Windows 7 (Wine's own default)"
code=0
"$wine_run" "$setup" /S >"$work/out" 2>&1 || code=$?
[ "$code" -eq 3 ] && pass "the installer refuses Windows 7 with status 3" ||
    fail "the installer on Windows 7: status $code: $(said "$work/out")"
[ "$(what_wine_has)" = "$before" ] && pass "nothing was installed on Windows 7" ||
    fail "the drive changed on Windows 7:" "$(diff <(echo "$before") <(what_wine_has))"
"$wine_run" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1

echo "-- what ships"
# NOTICE.txt one line a paragraph (Notepad wraps it): a line of its own part (after the
# title) that ends mid-sentence would be a hard wrap.
wrapped="$(sed -n '1d; /^-----/q; p' "$stage/NOTICE.txt" | tr -d '\r' | grep -Ev '^$|[.:]$')"
[ -z "$wrapped" ] && pass "NOTICE.txt is one line a paragraph" || fail "NOTICE.txt is wrapped:" "$wrapped"
for file in "$stage/NOTICE.txt" "$stage/LICENSE.txt" "$stage"/licenses/*; do
    bom="$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')"
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$file"; then
        [ "$bom" = efbbbf ] && pass "${file#"$stage"/} (UTF-8) starts with a byte-order mark" ||
            fail "${file#"$stage"/} is UTF-8 without a byte-order mark"
    fi
done
grep -q "lampbench-$version-src.tar.xz (SHA-256 [0-9a-f]\{64\})" "$stage/NOTICE.txt" &&
    pass "NOTICE.txt names the source archive with its checksum" || fail "NOTICE.txt names no source archive"
# The installer's own manifest: sharp at any scale, Windows 10 and 11 only.
manifest="$(grep -ao '<assembly.*</assembly>' "$setup")"
grep -q '>true</dpiAware>' <<<"$manifest" && pass "the installer is DPI-aware" ||
    fail "the installer is not DPI-aware: $manifest"
[ "$(grep -o '<supportedOS [^>]*>' <<<"$manifest")" = '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' ] &&
    pass "the installer declares Windows 10 and 11 only" || fail "the installer's systems: $manifest"

echo "-- a silent install into Program Files"
user="$(basename "$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)")"
folder="$drive/Program Files/Lampbench"
menu="Microsoft/Windows/Start Menu/Programs/Lampbench.lnk"
run "the installer, silent" "$setup" /S
expected="$( (files "$stage" && echo ./uninstall.exe) | LC_ALL=C sort)"
expected_installed="$expected"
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
    'UninstallString:"C:\Program Files\Lampbench\uninstall.exe"' \
    URLInfoAbout:https://www.example.org/ HelpLink:https://www.example.org/; do
    got="$(value "$entry" "${name%%:*}")"
    [ "$got" = "${name#*:}" ] && pass "the list of programs: ${name%%:*}" ||
        fail "the list of programs: ${name%%:*} is '$got', not '${name#*:}'"
done
language="$(value "$(registry_key 'HKLM\Software\Lampbench')" InstallerLanguage)"
case "$language" in 1033 | 2052) pass "the installer's language is kept for the uninstaller ($language)" ;;
*) fail "the installer's language kept: '$language'" ;; esac
[ -z "$(cd "$drive" && find . -path '*Desktop*' -name 'Lampbench.lnk')" ] &&
    pass "no desktop shortcut unless chosen" || fail "a desktop shortcut was made"
# Monitor lists open with the panel from Explorer; .json stays as it was.
[ "$(value "$(registry_key 'HKLM\Software\Classes\.lblist')" '(Default)')" = Lampbench.List ] &&
    pass ".lblist files are monitor lists" || fail ".lblist:" "$(registry_key 'HKLM\Software\Classes\.lblist')"
command="$(value "$(registry_key 'HKLM\Software\Classes\Lampbench.List\shell\open\command')" '(Default)')"
[ "$command" = '"C:\Program Files\Lampbench\lampbench.exe" "%1"' ] && pass "a list opens with the installed panel" ||
    fail "a list opens with: '$command'"
icon="$(value "$(registry_key 'HKLM\Software\Classes\Lampbench.List\DefaultIcon')" '(Default)')"
[ "$icon" = 'C:\Program Files\Lampbench\lampbench.exe,0' ] && pass "a list shows the program's icon" ||
    fail "a list's icon: '$icon'"
registry_key 'HKLM\Software\Classes\.json' | grep -qi lampbench && fail ".json was taken over" ||
    pass ".json is not taken over"
if registry_key "$uninstall_key" 32 >/dev/null; then
    fail "the entry is in the 32-bit view of the registry"
else
    pass "the entry is in the 64-bit view only"
fi

echo "-- a list opened from Explorer"
# As Explorer opens a file: ShellExecute of the file (cmd's start), and the open verb's
# command read from HKEY_CLASSES_ROOT, with the file put in for %1, run as it stands. The
# panel shows that it opened the list by the rows it keeps for its next run
# (HKCU\Software\lampbench\lampbench, monitor\rows), which it writes as its monitor takes
# them.
checks="$drive/lampbench-check"
mkdir -p "$checks/my lists"
printf '{"format": "lampbench-list", "version": 1, "rows": [{"device": "D123"}, {"device": "Y5", "label": "Pump"}]}\n' \
    >"$checks/my lists/oven.lblist"
list_windows='C:\lampbench-check\my lists\oven.lblist'
class="$(value "$(registry_key 'HKCR\.lblist')" '(Default)')"
verb="$(value "$(registry_key "HKCR\\$class\\shell\\open\\command")" '(Default)')"
[ "$class" = Lampbench.List ] && [ "$verb" = '"C:\Program Files\Lampbench\lampbench.exe" "%1"' ] &&
    pass "HKEY_CLASSES_ROOT gives .lblist the installed panel's open verb" ||
    fail "HKEY_CLASSES_ROOT: .lblist is '$class', its open verb '$verb'"
# opened_by NAME LAUNCH: runs LAUNCH (a line of a batch) and checks that the panel opened
# the list (looked for up to 3000 times: for /f reads what reg prints, whose status says
# nothing under Wine); the panel is ended afterwards.
opened_by() {
    sed 's/$/\r/' >"$checks/open.cmd" <<SCRIPT
@echo off
reg delete HKCU\\Software\\lampbench\\lampbench\\monitor /f >nul 2>&1
$2
set tries=0
:wait
set found=
for /f "tokens=2" %%a in ('reg query HKCU\\Software\\lampbench\\lampbench\\monitor /v rows 2^>nul') do if "%%a"=="REG_MULTI_SZ" set found=1
if defined found goto opened
set /a tries+=1
if %tries% lss 3000 goto wait
:opened
reg query HKCU\\Software\\lampbench\\lampbench\\monitor /v rows >C:\\lampbench-check\\rows.txt 2>nul
taskkill /f /im lampbench.exe >nul 2>&1
SCRIPT
    rm -f "$checks/rows.txt"
    QT_QPA_PLATFORM=offscreen "$wine_run" cmd /c 'C:\lampbench-check\open.cmd' >"$work/open.out" 2>&1
    local rows
    rows="$(tr -d '\r' <"$checks/rows.txt" 2>/dev/null | sed -n 's/^    rows    REG_MULTI_SZ    //p')"
    [ "$rows" = 'D123:int16\0Y5' ] && pass "$1" || fail "$1: the rows kept: '$rows'" "$(said "$work/open.out")"
}
opened_by "a double-click (ShellExecute of the file) opens the list in the installed panel" \
    "start \"\" \"$list_windows\""
printf '%s\r\n' "${verb//%1/$list_windows}" >"$checks/launch.cmd"
opened_by "the open verb's command, run as it stands, opens the list in the installed panel" \
    'start "" /b cmd /c C:\lampbench-check\launch.cmd'
rm -rf "$checks"

echo "-- the installed panel"
controller plc --memory 00A0=A5
LAMPBENCH_COM1="$work/plc" panel_polls "the installed panel polls COM1" \
    'C:\Program Files\Lampbench\lampbench.exe'

echo "-- with the installed panel running"
# One Wine call each: the panel, started first and polling, then (while it runs) the
# uninstaller (run in place, so that its status is its own) or the installer; then the
# panel is ended.
checks="$drive/lampbench-check"
mkdir -p "$checks"
printf '"C:\\Program Files\\Lampbench\\lampbench.exe" --trace >C:\\lampbench-check\\panel.log 2>&1\r\n' \
    >"$checks/panel.cmd"
# running_script COMMAND: the batch that starts the panel, waits for its poll, runs COMMAND
# and keeps its status in status.txt.
running_script() {
    sed 's/$/\r/' >"$checks/running.cmd" <<SCRIPT
@echo off
del C:\\lampbench-check\\panel.log C:\\lampbench-check\\status.txt >nul 2>&1
start "" /b cmd /c C:\\lampbench-check\\panel.cmd
set tries=0
:wait
findstr /c:" ok" C:\\lampbench-check\\panel.log >nul 2>&1 && goto polling
set /a tries+=1
if %tries% lss 5000 goto wait
echo the panel did not poll >C:\\lampbench-check\\status.txt
goto end
:polling
$1
echo %errorlevel% >C:\\lampbench-check\\status.txt
:end
taskkill /f /im lampbench.exe >nul 2>&1
SCRIPT
}
entry_before="$entry"
files_before="$(files "$folder")"
for step in uninstall install; do
    if [ "$step" = uninstall ]; then
        running_script '"C:\Program Files\Lampbench\uninstall.exe" /S _?=C:\Program Files\Lampbench'
    else
        running_script "\"$(windows_path "$setup")\" /S"
    fi
    LAMPBENCH_COM1="$work/plc" "$wine_run" cmd /c 'C:\lampbench-check\running.cmd' >"$work/running.out" 2>&1
    got="$(tr -d '\r ' <"$checks/status.txt" 2>/dev/null)"
    [ "$got" = 2 ] && pass "the ${step}er, silent, ends with status 2 while the panel runs" ||
        fail "the ${step}er, silent, while the panel runs: '$got'" "$(said "$work/running.out")"
    [ "$(files "$folder")" = "$files_before" ] && pass "after the ${step}er every installed file is still there" ||
        fail "the ${step}er changed the installed files:" "$(diff <(echo "$files_before") <(files "$folder"))"
    [ "$(registry_key "$uninstall_key")" = "$entry_before" ] &&
        pass "after the ${step}er the entry in the list of programs is as it was" ||
        fail "the ${step}er changed the entry:" "$(diff <(echo "$entry_before") <(registry_key "$uninstall_key"))"
done
rm -rf "$checks"

echo "-- a silent uninstall"
run "the uninstaller, silent" 'C:\Program Files\Lampbench\uninstall.exe' /S
[ ! -e "$folder" ] && pass "the install folder is gone" ||
    fail "the install folder is still there:" "$(files "$folder")"
for key in "$uninstall_key" 'HKLM\Software\Lampbench' 'HKLM\Software\Classes\.lblist' \
    'HKLM\Software\Classes\Lampbench.List'; do
    registry_key "$key" >/dev/null && fail "the key $key is still there" || pass "the key $key is gone"
done
after="$(what_wine_has)"
[ "$after" = "$before" ] && pass "nothing of the install is left on the drive" ||
    fail "the drive differs from before the install:" "$(diff <(echo "$before") <(echo "$after"))"
# (The panel's own settings are the user's, in user.reg; the installer writes the machine's.)
left="$(grep -i lampbench "$WINEPREFIX/system.reg")"
[ -z "$left" ] && pass "no key of the machine names Lampbench any more" ||
    fail "keys of the machine name Lampbench still:" "$left"

echo "-- for the current user only"
# Wine gives every account administrator rights: what an account without them could not
# do is seen here as what the install leaves alone (Program Files, HKLM).
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lampbench'
own="$drive/users/$user/AppData/Local/Programs/Lampbench"
own_windows="C:\\users\\$user\\AppData\\Local\\Programs\\Lampbench"
own_menu="$drive/users/$user/AppData/Roaming/$menu"
# The panel's own settings live under the same key as the installer's values.
"$wine_run" reg add 'HKCU\Software\lampbench\lampbench' /v port /d COM7 /f >/dev/null 2>&1
machine_before="$(grep -i lampbench "$WINEPREFIX/system.reg")"
run "the installer, silent, /CurrentUser" "$setup" /S /CurrentUser
got="$(files "$own" 2>/dev/null)"
[ "$got" = "$expected_installed" ] && pass "%LOCALAPPDATA%\\Programs\\Lampbench holds the staged files and the uninstaller" ||
    fail "%LOCALAPPDATA%\\Programs\\Lampbench:" "$(diff <(echo "$expected_installed") <(echo "$got"))"
[ ! -e "$folder" ] && pass "nothing in Program Files" || fail "Program Files holds:" "$(files "$folder")"
[ -f "$own_menu" ] && [ ! -e "$drive/ProgramData/$menu" ] && pass "the Start-menu entry is the account's own" ||
    fail "the Start-menu entries:" "$(cd "$drive" && find . -name 'Lampbench.lnk')"
[ "$(grep -i lampbench "$WINEPREFIX/system.reg")" = "$machine_before" ] &&
    pass "no key of the machine was written" ||
    fail "keys of the machine name Lampbench:" "$(grep -i lampbench "$WINEPREFIX/system.reg")"
entry="$(registry_key "$user_key")"
for name in DisplayName:Lampbench DisplayVersion:"$version" Publisher:"$publisher" \
    "DisplayIcon:$own_windows\\lampbench.exe,0" "InstallLocation:$own_windows" \
    "UninstallString:\"$own_windows\\uninstall.exe\"" \
    "QuietUninstallString:\"$own_windows\\uninstall.exe\" /S" HelpLink:https://www.example.org/; do
    got="$(value "$entry" "${name%%:*}")"
    [ "$got" = "${name#*:}" ] && pass "the account's list of programs: ${name%%:*}" ||
        fail "the account's list of programs: ${name%%:*} is '$got', not '${name#*:}'"
done
# (Wine's HKEY_CLASSES_ROOT is the machine's classes alone, without the account's that Windows
# lays over them: a list is not seen opening from here, only the account's keys.)
[ "$(value "$(registry_key 'HKCU\Software\Classes\.lblist')" '(Default)')" = Lampbench.List ] &&
    pass ".lblist is the account's" || fail ".lblist in HKCU:" "$(registry_key 'HKCU\Software\Classes\.lblist')"
command="$(value "$(registry_key 'HKCU\Software\Classes\Lampbench.List\shell\open\command')" '(Default)')"
[ "$command" = "\"$own_windows\\lampbench.exe\" \"%1\"" ] && pass "a list opens with the account's panel" ||
    fail "a list opens with: '$command'"
language="$(value "$(registry_key 'HKCU\Software\Lampbench')" InstallerLanguage)"
case "$language" in 1033 | 2052) pass "the language is kept in the account's key ($language)" ;;
*) fail "the installer's language in HKCU: '$language'" ;; esac

echo "-- for every account beside the account's own copy"
run "the installer, silent, /AllUsers" "$setup" /S /AllUsers
[ "$(files "$folder" 2>/dev/null)" = "$expected_installed" ] && [ "$(files "$own")" = "$expected_installed" ] &&
    pass "both copies are whole" || fail "the copies:" "$(files "$folder")" "$(files "$own")"
[ "$(value "$(registry_key "$uninstall_key")" InstallLocation)" = 'C:\Program Files\Lampbench' ] &&
    [ "$(value "$(registry_key "$user_key")" InstallLocation)" = "$own_windows" ] &&
    pass "each entry names its own copy" || fail "the entries:" "$(registry_key "$uninstall_key")" "$(registry_key "$user_key")"
run "the installer again, silent, without a switch (as an administrator)" "$setup" /S
[ "$(files "$own")" = "$expected_installed" ] && [ "$(value "$(registry_key "$user_key")" InstallLocation)" = "$own_windows" ] &&
    pass "an upgrade of every account's copy leaves the account's alone" || fail "the account's copy:" "$(files "$own")"
# (A folder without a space: Wine would quote it, and /D= takes the rest of the line as it is.)
code=0
"$wine_run" "$setup" /S /AllUsers "/D=$own_windows" >"$work/out" 2>&1 || code=$?
[ "$code" -eq 2 ] && [ "$(files "$own")" = "$expected_installed" ] &&
    [ "$(value "$(registry_key "$uninstall_key")" InstallLocation)" = 'C:\Program Files\Lampbench' ] &&
    pass "every account's copy refuses the folder of the account's own (status 2)" ||
    fail "/AllUsers into the account's folder: status $code" "$(said "$work/out")" "$(registry_key "$uninstall_key")"
run "the account's uninstaller, silent" "$own_windows\\uninstall.exe" /S
[ ! -e "$own" ] && pass "the account's folder is gone" || fail "left:" "$(files "$own")"
[ "$(files "$folder")" = "$expected_installed" ] && registry_key "$uninstall_key" >/dev/null &&
    [ -f "$drive/ProgramData/$menu" ] &&
    [ "$(value "$(registry_key 'HKLM\Software\Classes\.lblist')" '(Default)')" = Lampbench.List ] &&
    pass "every account's copy, entry, shortcut and association are still there" ||
    fail "every account's copy after the account's uninstall:" "$(files "$folder")"
for key in "$user_key" 'HKCU\Software\Classes\.lblist' 'HKCU\Software\Classes\Lampbench.List'; do
    registry_key "$key" >/dev/null && fail "the key $key is still there" || pass "the key $key is gone"
done
[ ! -e "$own_menu" ] && pass "the account's Start-menu entry is gone" || fail "the account's Start-menu entry is left"
account="$(registry_key 'HKCU\Software\Lampbench')"
[ -z "$(value "$account" InstallDir)$(value "$account" InstallerLanguage)" ] &&
    [ "$(value "$(registry_key 'HKCU\Software\lampbench\lampbench')" port)" = COM7 ] &&
    pass "the installer's values are gone, the panel's settings stay" ||
    fail "HKCU\\Software\\Lampbench after the uninstall:" "$account" "$(registry_key 'HKCU\Software\lampbench\lampbench')"
run "the installer, silent, /CurrentUser, again" "$setup" /S /CurrentUser
run "every account's uninstaller, silent" 'C:\Program Files\Lampbench\uninstall.exe' /S
[ ! -e "$folder" ] && [ "$(files "$own")" = "$expected_installed" ] &&
    [ "$(value "$(registry_key "$user_key")" InstallLocation)" = "$own_windows" ] &&
    # (Wine's HKEY_CLASSES_ROOT is the machine's classes alone, without the account's that Windows
# lays over them: a list is not seen opening from here, only the account's keys.)
[ "$(value "$(registry_key 'HKCU\Software\Classes\.lblist')" '(Default)')" = Lampbench.List ] &&
    pass "the account's copy, entry and association stay when every account's goes" ||
    fail "the account's copy after every account's uninstall:" "$(files "$own")" "$(registry_key "$user_key")"
run "the account's uninstaller, silent, in place" "$own_windows\\uninstall.exe" /S "_?=$own_windows"
rm -f "$own/uninstall.exe" && rmdir "$own" 2>/dev/null
"$wine_run" reg delete 'HKCU\Software\lampbench' /f >/dev/null 2>&1
# The account's folder of programs (Windows' own, for every program installed so) stays.
after="$(what_wine_has | grep -vx "./users/$user/AppData/Local/Programs")"
[ "$after" = "$before" ] && pass "nothing of either copy is left on the drive" ||
    fail "the drive differs from before the installs:" "$(diff <(echo "$before") <(echo "$after"))"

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

echo "-- an older version, then this one into another folder"
older_files="$( (files "$older_stage" && echo ./uninstall.exe) | LC_ALL=C sort)"
run "the older installer, silent, into Program Files" "$older_setup" /S
[ "$(files "$folder")" = "$older_files" ] && pass "Program Files holds the older version" ||
    fail "the older version's files:" "$(diff <(echo "$older_files") <(files "$folder"))"
run "this installer, silent, into C:\\Tools\\Lampbench" "$setup" /S '/D=C:\Tools\Lampbench'
[ ! -e "$folder" ] && pass "the older copy in Program Files is gone" ||
    fail "the older copy is still there:" "$(files "$folder")"
got="$(files "$tools/Lampbench" 2>/dev/null)"
[ "$got" = "$expected_installed" ] && pass "C:\\Tools\\Lampbench holds this version's files" ||
    fail "C:\\Tools\\Lampbench:" "$(diff <(echo "$expected_installed") <(echo "$got"))"
entry="$(registry_key "$uninstall_key")"
for name in DisplayVersion:"$version" 'InstallLocation:C:\Tools\Lampbench' \
    'UninstallString:"C:\Tools\Lampbench\uninstall.exe"'; do
    got="$(value "$entry" "${name%%:*}")"
    [ "$got" = "${name#*:}" ] && pass "the entry names the new copy: ${name%%:*}" ||
        fail "the entry: ${name%%:*} is '$got', not '${name#*:}'"
done
entries="$(grep -ic '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Lampbench' "$WINEPREFIX/system.reg")"
[ "$entries" = 1 ] && pass "one entry in the list of programs" || fail "$entries entries in the list of programs"
run "the uninstaller, silent, from C:\\Tools\\Lampbench" 'C:\Tools\Lampbench\uninstall.exe' /S

echo "-- an older version, upgraded in place"
run "the older installer, silent, into Program Files" "$older_setup" /S
run "this installer, silent, into Program Files" "$setup" /S
got="$(files "$folder")"
[ "$got" = "$expected_installed" ] && pass "Program Files holds this version's files and no other" ||
    fail "Program Files after the upgrade:" "$(diff <(echo "$expected_installed") <(echo "$got"))"
run "the uninstaller, silent" 'C:\Program Files\Lampbench\uninstall.exe' /S
[ ! -e "$folder" ] && pass "nothing of either version is left" || fail "left:" "$(files "$folder")"

echo "-- a library held by another program: removed at the next start"
# A copy of the CLI outside the install folder, loading Qt from it (by PATH): no Lampbench
# of the folder runs, yet its Qt6Core.dll cannot be deleted while that copy runs. The
# uninstaller removes the rest, leaves the library to the next start and says so (3010).
run "the installer, silent" "$setup" /S
mkdir -p "$drive/holder" "$drive/lampbench-check"
cp "$stage/lampbench-cli.exe" "$drive/holder/"
printf 'set PATH=C:\\Program Files\\Lampbench;%%PATH%%\r\nC:\\holder\\lampbench-cli.exe watch Y0 >C:\\lampbench-check\\holder.log 2>&1\r\n' \
    >"$drive/lampbench-check/holder.cmd"
sed 's/$/\r/' >"$drive/lampbench-check/held.cmd" <<'SCRIPT'
@echo off
start "" /b cmd /c C:\lampbench-check\holder.cmd
set tries=0
:wait
findstr /c:"=" C:\lampbench-check\holder.log >nul 2>&1 && goto watching
set /a tries+=1
if %tries% lss 5000 goto wait
echo the CLI did not watch >C:\lampbench-check\status.txt
goto end
:watching
"C:\Program Files\Lampbench\uninstall.exe" /S _?=C:\Program Files\Lampbench
echo %errorlevel% >C:\lampbench-check\status.txt
reg query HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lampbench /reg:64 >C:\lampbench-check\entry.txt 2>&1
:end
taskkill /f /im lampbench-cli.exe >nul 2>&1
SCRIPT
LAMPBENCH_COM1="$work/plc" "$wine_run" cmd /c 'C:\lampbench-check\held.cmd' >"$work/held.out" 2>&1
got="$(tr -d '\r ' <"$drive/lampbench-check/status.txt" 2>/dev/null)"
[ "$got" = 3010 ] && pass "the uninstaller, silent, ends with 3010 (a restart needed)" ||
    fail "the uninstaller with a library held: '$got'" "$(said "$work/held.out")" "$(tr -d '\r' <"$drive/lampbench-check/holder.log")"
[ -f "$folder/Qt6Core.dll" ] && [ ! -e "$folder/LICENSE.txt" ] &&
    pass "the held library is still there, the other files are gone" || fail "left:" "$(files "$folder")"
# Checked in the same Wine session: Wine runs the commands left for the next start (which
# remove the entry) whenever a Wine server starts.
grep -q 'DisplayName' "$drive/lampbench-check/entry.txt" 2>/dev/null &&
    pass "the entry in the list of programs stays until the restart" ||
    fail "the entry is gone before the restart:" "$(cat "$drive/lampbench-check/entry.txt" 2>/dev/null)"
run "a restart (wineboot --restart)" wineboot --restart
left="$(files "$folder" 2>/dev/null | grep -v '^./uninstall.exe$')"
[ -z "$left" ] && pass "after the restart no installed file is left" || fail "after the restart:" "$left"
registry_key "$uninstall_key" >/dev/null && fail "the entry is still there after the restart" ||
    pass "the entry is gone after the restart"
rm -rf "$drive/holder" "$drive/lampbench-check"
exit "$failed"
