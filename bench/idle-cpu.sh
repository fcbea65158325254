#!/usr/bin/env bash
# Whole-process CPU of the app while it waits: the start window, each page with a project open
# and nothing playing, and the Lights page while the song plays. Each app runs under its own Xvfb
# with a temporary HOME; CPU is utime + stime from /proc/<pid>/stat over a sampling window, as %
# of one core. With two or more --app, the apps take turns in every round (A B, then B A), so a
# before/after comparison sees the same machine load; medians over the rounds are printed.
#
#   bench/idle-cpu.sh [--app BINARY]... [--project FILE.corvproj] [--rounds N] [--seconds S]
#                     [--settle S] [--no-start-window] [--no-audio-server]
#
# An app that finds a running JACK server (the test suite starts one) plays through it, and its
# audio callback then runs every period even while nothing plays: that is the device's clock, not
# the app's timers. --no-audio-server keeps the apps off any such server, so that the figures show
# what the app itself wakes for (without a sound card, its silent stand-in device sleeps).
#
# Without --app the Release app is built (build/release); without --project one is generated with
# corvane_make_bench_project (built beside it): a 60 s song cut into clips with lights and pad
# bindings.
# Needs Xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
apps=()
project=""
rounds=3
seconds=10
settle=4
startWindow=1
appEnv=()

while [ $# -gt 0 ]; do
    case "$1" in
        --app) apps+=("$(realpath "$2")"); shift 2 ;;
        --project) project="$(realpath "$2")"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --settle) settle="$2"; shift 2 ;;
        --no-start-window) startWindow=0; shift ;;
        --no-audio-server) appEnv=(JACK_DEFAULT_SERVER="corvane-bench-no-server-$$"); shift ;;
        -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool)" >&2; exit 2; }
done

source "$ROOT/bench/whole-process.sh"
benchPrepare idle-cpu

if [ ${#apps[@]} -eq 0 ]; then
    apps+=("$ROOT/build/release/bin/Corvane")
fi

if [ -z "$project" ]; then
    project="$work/Idle.corvproj"
    "$(find "$ROOT/build/release" -name corvane_make_bench_project -type f -perm -u+x | head -1)" "$project" 60 >/dev/null
fi

ticksPerSecond="$(getconf CLK_TCK)"

# The main window is made to fill the 1920 x 1080 screen (a bare X server has no window manager to
# honour its full-screen request), where its content has scale 1: the mode bar is the bottom 84 px,
# five square buttons 66 px apart, centred.
modeX() { echo $(( (1920 - (5 * 84 + 4 * 66)) / 2 + $1 * (84 + 66) + 42 )); }
modeY=$(( 1080 - 42 ))

# cpuTicks <pid>: utime + stime of the whole process (every thread), in clock ticks.
cpuTicks() {
    local stat
    stat="$(cat "/proc/$1/stat")"
    stat="${stat##*) }"
    awk '{ print $12 + $13 }' <<<"$stat"
}

# sample <pid>: % of one core over the sampling window.
sample() {
    local t0 c0 t1 c1
    t0="$(date +%s.%N)"; c0="$(cpuTicks "$1")"
    sleep "$seconds"
    t1="$(date +%s.%N)"; c1="$(cpuTicks "$1")"
    awk -v c="$((c1 - c0))" -v hz="$ticksPerSecond" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.2f", 100.0 * c / hz / (t1 - t0) }'
}

launch() {
    local home="$work/home-$RANDOM"
    mkdir -p "$home"
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" "${appEnv[@]}" "$@" >"$work/app.log" 2>&1 &
    appPid=$!
}

finish() {
    kill "$appPid" 2>/dev/null || true
    wait "$appPid" 2>/dev/null || true
    appPid=""
}

# Results: one line per figure, "<app index> <figure> <value>".
results="$work/results"
: >"$results"

record() { echo "$1 $2 $3" >>"$results"; }

measureApp() {
    local index="$1" app="${apps[$1]}"
    startDisplay

    if [ "$startWindow" = 1 ]; then
        launch "$app"
        sleep "$((settle + 3))"   # past the intro
        xdotool mousemove 5 5
        record "$index" start-window "$(sample "$appPid")"
        finish
    fi

    launch "$app" "$project"
    sleep "$((settle + 4))"       # the splash while the project loads, then the main window
    local window
    window="$(xdotool search --onlyvisible --name '^Corvane' | tail -1)"
    xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
    xdotool mousemove 960 200
    sleep 1

    local mode name
    for mode in 0 1 2 3 4; do
        name=(sample lights create learn play)
        xdotool mousemove "$(modeX "$mode")" "$modeY" click 1
        xdotool mousemove 960 200
        sleep "$settle"
        record "$index" "${name[$mode]}" "$(sample "$appPid")"
    done

    # The song plays on the Lights page (Space is Play / Pause; the key goes to the window under
    # the pointer, as nothing else has the focus on a bare X server).
    xdotool mousemove "$(modeX 1)" "$modeY" click 1
    xdotool mousemove 960 200
    sleep 1
    xdotool key space
    sleep 2
    record "$index" lights-playing "$(sample "$appPid")"
    xdotool key space

    finish
    stopDisplay
}

for round in $(seq "$rounds"); do
    order=($(seq 0 $(( ${#apps[@]} - 1 ))))
    if [ $((round % 2)) -eq 0 ]; then
        order=($(printf '%s\n' "${order[@]}" | tac))
    fi
    for i in "${order[@]}"; do
        echo "round $round: ${apps[$i]}" >&2
        measureApp "$i"
    done
done

echo "% of one core (median of $rounds rounds, ${seconds} s each; every round in brackets)"
for i in "${!apps[@]}"; do
    echo "[$((i + 1))] ${apps[$i]}"
done

printf '%-16s' figure
for i in "${!apps[@]}"; do printf '%-26s' "[$((i + 1))]"; done
echo

for figure in start-window sample lights create learn play lights-playing; do
    grep -q " $figure " "$results" || continue
    printf '%-16s' "$figure"
    for i in "${!apps[@]}"; do
        values="$(awk -v a="$i" -v f="$figure" '$1 == a && $2 == f { print $3 }' "$results")"
        median="$(sort -g <<<"$values" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
        printf '%-26s' "$median ($(tr '\n' ' ' <<<"$values" | sed 's/ $//'))"
    done
    echo
done
