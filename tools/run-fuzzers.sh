#!/usr/bin/env bash
# Runs every fuzz target for a while over its saved corpus, all at once, and fails on any finding
# (a crash, a sanitizer report, a leak, an input slower than the timeout or one that takes more
# memory than the limit). New inputs go to a scratch folder; findings are kept in the artifacts
# folder with the target's log.
#   tools/run-fuzzers.sh [seconds per target] [build-dir]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-fuzz"}
# A fixed seed makes each CI run explore the same inputs, so a red run points at a change, not at
# luck; CORVANE_FUZZ_SEED=0 asks for a random seed when fuzzing by hand.
seed=${CORVANE_FUZZ_SEED:-1}
artifacts="$build/findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"

declare -A corpus=(
    [container_fuzz]=container
    [lighteffect_fuzz]=lighteffect
    [project_fuzz]=project
    [containertree_fuzz]=containertree
    [audio_fuzz]=audio
    [settings_fuzz]=settings
    [midi_fuzz]=midi
)

pids=()
names=()
for target in "${!corpus[@]}"; do
    mkdir -p "$scratch/$target"
    "$build/$target" -seed="$seed" -max_total_time="$seconds" -max_len=1048576 -timeout=60 -rss_limit_mb=3072 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$scratch/$target" "$root/tests/fuzz-corpus/${corpus[$target]}" > "$artifacts/$target.log" 2>&1 &
    pids+=($!)
    names+=("$target")
done

status=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${names[$i]}: no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$artifacts/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz ${names[$i]}: FINDING, see $artifacts/${names[$i]}.log"
        tail -n 60 "$artifacts/${names[$i]}.log"
        status=1
    fi
done
exit $status
