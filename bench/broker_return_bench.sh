#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long after a TLS broker's return lampbench-bridge is connected again: mosquitto on a
# loopback port with certificates made here, killed with -9 and started again after each of
# the given absences. Prints figures; asserts nothing. After a build:
#   bench/broker_return_bench.sh [seconds away ...]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
port=$((20000 + RANDOM % 20000))
"$root/build/simulator/lampbench-sim" --link "$work/plc" >/dev/null 2>&1 &
sim=$!
broker=
trap 'kill $sim ${broker:-} 2>/dev/null; rm -rf "$work"' EXIT
printf 'subjectAltName=IP:127.0.0.1\n' >"$work/ext"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=ca -keyout "$work/ca.key" \
    -out "$work/ca.pem" 2>/dev/null
for who in broker client; do
    openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout "$work/$who.key" \
        -out "$work/$who.csr" 2>/dev/null
    openssl x509 -req -in "$work/$who.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
        -CAcreateserial -days 2 -out "$work/$who.pem" -extfile "$work/ext" 2>/dev/null
done
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nuser %s\n' \
    "$port" "$(id -un)" >"$work/mosquitto.conf"
printf 'cafile %s\ncertfile %s\nkeyfile %s\nrequire_certificate true\n' \
    "$work/ca.pem" "$work/broker.pem" "$work/broker.key" >>"$work/mosquitto.conf"
printf '[broker]\nurl=mqtts://127.0.0.1:%s\nprefix=bench\nca_file=%s\ncert_file=%s\nkey_file=%s\n' \
    "$port" "$work/ca.pem" "$work/client.pem" "$work/client.key" >"$work/bridge.ini"
printf '[line.l]\nport=%s\nread=D100\n' "$work/plc" >>"$work/bridge.ini"
start_broker() {
    mosquitto -c "$work/mosquitto.conf" >/dev/null 2>&1 &
    broker=$!
    until ss -ltn | grep -q "127.0.0.1:$port "; do sleep 0.05; done
}
absences=("$@")
[ ${#absences[@]} -gt 0 ] || absences=(2 10)
for away in "${absences[@]}"; do
    start_broker
    "$root/build/bridge/lampbench-bridge" --lang en "$work/bridge.ini" 2>"$work/said" &
    bridge=$!
    until grep -q ': connected' "$work/said"; do sleep 0.05; done
    kill -9 "$broker"
    wait "$broker" 2>/dev/null
    sleep "$away"
    start_broker
    back=$(date +%s.%N)
    until [ "$(grep -c ': connected' "$work/said")" -ge 2 ]; do sleep 0.05; done
    printf 'TLS broker away %3s s: the bridge back %6.2f s after it; waits said: %s\n' "$away" \
        "$(echo "$(date +%s.%N) - $back" | bc)" \
        "$(grep -o 'trying again in [0-9]* s' "$work/said" | grep -o '[0-9]*' | paste -sd,)"
    kill "$bridge"
    wait "$bridge" 2>/dev/null
    kill "$broker"
    wait "$broker" 2>/dev/null
done
