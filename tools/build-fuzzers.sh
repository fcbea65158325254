#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer in their own build tree (default build-fuzz/).
#   tools/build-fuzzers.sh [build-dir]
# Run:    build-fuzz/container_fuzz -max_len=8192 tests/fuzz-corpus/container
# Shrink: build-fuzz/container_fuzz -merge=1 <new-dir> tests/fuzz-corpus/container <found-dir>
# Also:  build-fuzz/lighteffect_fuzz -max_len=8192 tests/fuzz-corpus/lighteffect
#        build-fuzz/project_fuzz -max_len=16384 tests/fuzz-corpus/project
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
ninja -C "$build" -j4 container_fuzz lighteffect_fuzz project_fuzz
