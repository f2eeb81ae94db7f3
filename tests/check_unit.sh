#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the bridge's service unit: systemd-analyze verify takes it, and its security rating
# (printed) is at most 4.0, OK.
#   check_unit.sh UNIT_FILE [BRIDGE]
# BRIDGE: the program to verify it with, where /usr/bin/lampbench-bridge is not installed.
set -euo pipefail
unit="$1"
bridge="$(realpath "${2:-/usr/bin/lampbench-bridge}")"
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing (apt install systemd)"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
name="$(basename "$unit")"
sed "s|^ExecStart=/usr/bin/lampbench-bridge |ExecStart=$bridge |" "$unit" >"$dir/$name"
# An instance of the template, as systemctl would start it; no manual page lookup, which
# needs man-db.
instance="${name/@./@plant.}"
if ! out="$(systemd-analyze verify --man=no "$dir/$instance" 2>&1)" || [ -n "$out" ]; then
    echo "systemd-analyze verify $name:"
    echo "$out"
    exit 1
fi
rating="$(systemd-analyze security --offline=yes --no-pager "$dir/$name" 2>&1 |
    sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) \([A-Z]*\).*/\1 \2/p')"
echo "$name: security exposure $rating"
[ -n "$rating" ] || { echo "no rating from systemd-analyze security"; exit 1; }
awk -v r="${rating%% *}" 'BEGIN { exit !(r <= 4.0) }' || { echo "above 4.0"; exit 1; }
