#!/usr/bin/env bash
# Where an open project's memory goes: the app opens a long song and, once it has settled, its
# resident size is split into the decoded audio (the largest anonymous mapping), the C library's
# main heap and the rest; with gdb at hand the heap is split further into bytes in use and bytes
# free (malloc_stats). Each app runs under its own Xvfb with a temporary HOME. With two or more
# --app they take turns in every round, so a before/after comparison sees the same machine.
#
#   bench/open-memory.sh [--app BINARY]... [--project FILE.corvproj] [--seconds S] [--rounds N]
#
# Without --app the Release app is built (build/release); without --project one is generated with
# corvane_make_bench_project: a 546 s 48 kHz stereo 16-bit song (a project of about 107 MB).
# Needs Xvfb; gdb is optional (apt-get install xvfb gdb).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
apps=()
project=""
seconds=30
rounds=1

while [ $# -gt 0 ]; do
    case "$1" in
        --app) apps+=("$(realpath "$2")"); shift 2 ;;
        --project) project="$(realpath "$2")"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

source "$ROOT/bench/whole-process.sh"
benchPrepare open-memory

[ ${#apps[@]} -eq 0 ] && apps+=("$ROOT/build/release/bin/Corvane")

if [ -z "$project" ]; then
    project="$work/Big.corvproj"
    "$(find "$ROOT/build/release" -name corvane_make_bench_project -type f -perm -u+x | head -1)" "$project" 546 >/dev/null
fi

# kB of a /proc/<pid>/status field.
statusKb() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

# Resident kB of the heap mapping, and of the largest anonymous mapping (the decoded audio).
mappingsKb() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { heap = ($6 == "[heap]"); anon = (NF == 5) }
        /^Rss:/ { if (heap) heapKb += $2; else if (anon && $2 > largest) largest = $2 }
        END { printf "%d %d\n", heapKb, largest }' "/proc/$1/smaps"
}

echo "figures in MB, after ${seconds} s with $(basename "$project") ($(( $(stat -c %s "$project") / 1000000 )) MB) open"
printf '%-4s %8s %8s %8s %8s %8s %8s\n' app rss audio heap heapUsed heapFree rest

for round in $(seq "$rounds"); do
    order=($(seq 0 $(( ${#apps[@]} - 1 ))))
    [ $((round % 2)) -eq 0 ] && order=($(printf '%s\n' "${order[@]}" | tac))

    for i in "${order[@]}"; do
        startDisplay
        home="$work/home-$i-$round"
        mkdir -p "$home"
        HOME="$home" XDG_CONFIG_HOME="$home/.config" "${apps[$i]}" "$project" >"$work/app.log" 2>&1 &
        appPid=$!
        sleep "$seconds"

        rss="$(statusKb "$appPid" VmRSS)"
        read -r heap audio < <(mappingsKb "$appPid")
        used="-" free="-"

        # The main arena's figures, printed by the app itself on its standard error.
        if command -v gdb >/dev/null; then
            timeout 60 gdb -p "$appPid" -batch -ex 'call (void) malloc_stats()' >/dev/null 2>&1 || true
            read -r system inUse < <(awk '/^Arena 0:/ { a = 1; next } a && /system bytes/ { s = $4 } a && /in use bytes/ { print s, $5; exit }' "$work/app.log") || true
            if [ -n "${inUse:-}" ]; then
                used="$(( inUse / 1000000 ))"
                free="$(( (system - inUse) / 1000000 ))"
            fi
        fi

        kill "$appPid" 2>/dev/null || true
        wait "$appPid" 2>/dev/null || true
        appPid=""
        stopDisplay

        printf '%-4s %8d %8d %8d %8s %8s %8d\n' "[$((i + 1))]" $((rss * 1024 / 1000000)) $((audio * 1024 / 1000000)) \
            $((heap * 1024 / 1000000)) "$used" "$free" $(((rss - heap - audio) * 1024 / 1000000))
    done
done

for i in "${!apps[@]}"; do
    echo "[$((i + 1))] ${apps[$i]}"
done
