#!/usr/bin/env bash
# Builds and runs the benchmarks (Release). Extra arguments go to Google Benchmark.
source "$(dirname "$0")/tools/common.sh"

corvane_install_missing
mkdir -p "$CORVANE_ROOT/build"
corvane_build "$CORVANE_ROOT/build/bench" corvane_bench -DCMAKE_BUILD_TYPE=Release \
    -DCORVANE_BUILD_BENCH=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_APP=OFF
exec "$CORVANE_ROOT/build/bench/bench/corvane_bench" "$@"
