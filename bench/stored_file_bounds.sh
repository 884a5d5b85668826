#!/usr/bin/env bash
# Start-up of the real program on stored files at their bounds and past them, as whole processes: from
# the start to its first window on screen (a message box, where the file is refused), and the peak
# memory (VmHWM) by then. Each folder holds an OV.ini and, for the character cases, a last-used file and
# the account's character list. Needs DISPLAY (Xvfb will do) and xdotool.
#
#     bench/stored_file_bounds.sh build/src/orvelin [runs]
set -euo pipefail
program=$(realpath "$1")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name count length: count names of the given length (digits, then letters), one a line, CR LF.
names() {
    python3 - "$1" "$2" <<'PY'
import sys
count, length = int(sys.argv[1]), int(sys.argv[2])
out = sys.stdout.buffer
for i in range(count):
    name = (str(i) + "x" * length)[:length] if length >= len(str(i)) else "abcdefghij"[i % 10] * length
    out.write(name.encode() + b"\r\n")
PY
}

settings() { printf '1500\r\n30\r\n0\r\n0\r\n0\r\n'; }

# case name: lays out $work/$1.
layout() {
    local folder="$work/$1"
    mkdir -p "$folder"
    case $1 in
    accounts-10000-short) { settings; names 10000 8; } >"$folder/OV.ini" ;;
    accounts-10000-16MiB) { settings; names 10000 1670; } >"$folder/OV.ini" ;;
    accounts-10001-short) { settings; names 10001 8; } >"$folder/OV.ini" ;;
    accounts-5.6M-one-letter) { settings; names 5592000 1; } >"$folder/OV.ini" ;;
    characters-10000-16MiB | characters-10001-short | characters-5.6M-one-letter)
        { settings; printf 'acc\r\n'; } >"$folder/OV.ini"
        printf 'acc\r\nHero\r\n' >"$folder/OVlastused.hal"
        case $1 in
        characters-10000-16MiB) names 10000 1670 ;;
        characters-10001-short) names 10001 8 ;;
        *) names 5592000 1 ;;
        esac >"$folder/acc"
        ;;
    esac
}

# Milliseconds to the first window and the peak resident set in MB, one start.
start_once() {
    local folder=$1 began pid window=""
    began=$(date +%s%N)
    (cd "$folder" && exec "$program") >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 30000); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.002
    done
    local ended hwm
    ended=$(date +%s%N)
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$(((ended - began) / 1000000)) $((hwm / 1024))"
}

echo "| files | size | ms to window, median (worst) | peak RSS MB, median (worst) |"
echo "|---|---:|---:|---:|"
for case in accounts-10000-short accounts-10000-16MiB accounts-10001-short accounts-5.6M-one-letter \
    characters-10000-16MiB characters-10001-short characters-5.6M-one-letter; do
    layout "$case"
    size=$(du -b "$work/$case" | awk '{print $1}')
    start_once "$work/$case" >/dev/null  # warm
    times=() memories=()
    for _ in $(seq "$runs"); do
        read -r ms mb < <(start_once "$work/$case")
        times+=("$ms") memories+=("$mb")
    done
    median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)] " (" a[NR] ")"}'; }
    echo "| $case | $((size / 1024)) KiB | $(median "${times[@]}") | $(median "${memories[@]}") |"
    rm -rf "${work:?}/$case"
done
