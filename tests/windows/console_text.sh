# SPDX-License-Identifier: MIT
# The programs' Chinese as a Windows user meets it, under Wine: lampbench-cli.exe's message
# in a console (a terminal: tmux, read back with capture-pane), through a pipe and in a
# file; and lampbench.exe --help, whole, naming COM ports. Run by scripts/wine-run --script,
# inside its mount namespace:
#   console_text.sh lampbench-cli.exe lampbench.exe
set -uo pipefail
cli="$1" panel="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_run="$here/../../scripts/wine-run"
work="$(mktemp -d)"
socket="$work/tmux"
failed=0
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

check() {
    local name="$1" got="$2" expected="$3"
    if [[ "$got" == *"$expected"* ]]; then
        echo "PASS   $name"
    else
        echo "FAIL!  $name: '$got' holds no '$expected'"
        failed=1
    fi
}

message="lampbench-cli: 无法打开串口 COM7"

# In a terminal: the console shows what WriteConsoleW hands it. The pane stays until read.
tmux -S "$socket" -f /dev/null new-session -d -x 160 -y 20 \
    "'$wine_run' '$cli' --port COM7 read Y0; echo \"status \$?\"; tmux -S '$socket' wait-for -S ran; sleep 600"
if timeout 300 tmux -S "$socket" wait-for ran; then
    check "the console shows the message whole" "$(tmux -S "$socket" capture-pane -p -J)" \
        "$message"
    check "the console run failed as it should" "$(tmux -S "$socket" capture-pane -p -J)" \
        "status 1"
else
    echo "FAIL!  the console run did not end"
    failed=1
fi

# Through a pipe and into a file: UTF-8.
check "a pipe gets UTF-8" "$("$wine_run" "$cli" --port COM7 read Y0 2>&1 | cat)" "$message"
"$wine_run" "$cli" --port COM7 read Y0 2>"$work/err.txt"
check "a file gets UTF-8" "$(cat "$work/err.txt")" "$message"

# The panel's help: the UTF-8 code page of its manifest keeps the Chinese, and on Windows
# it names COM ports.
help="$("$wine_run" "$panel" --help 2>&1 | cat)"
check "the panel's help keeps its Chinese" "$help" "(right-click, \"选择串口…\")"
check "the panel's help names COM ports" "$help" "COMn, such as COM3"
if [[ "$help" == *"/dev/"* ]]; then
    echo "FAIL!  the panel's help names Linux devices"
    failed=1
fi
exit "$failed"
