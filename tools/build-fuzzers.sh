#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in their own build tree (default build-fuzz/),
# installing Debian's clang and libFuzzer first when they are missing.
#   tools/build-fuzzers.sh [build-dir]
# Run:    build-fuzz/container_fuzz -max_len=8192 tests/fuzz-corpus/container
# Shrink: build-fuzz/container_fuzz -merge=1 <new-dir> tests/fuzz-corpus/container <found-dir>
# Also:  build-fuzz/lighteffect_fuzz -max_len=8192 tests/fuzz-corpus/lighteffect
#        build-fuzz/project_fuzz -max_len=16384 tests/fuzz-corpus/project
#        build-fuzz/containertree_fuzz -max_len=1048576 tests/fuzz-corpus/containertree
#        build-fuzz/audio_fuzz -max_len=65536 tests/fuzz-corpus/audio
#        build-fuzz/settings_fuzz -max_len=65536 tests/fuzz-corpus/settings
#        build-fuzz/midi_fuzz -max_len=4096 tests/fuzz-corpus/midi
# tools/run-fuzzers.sh runs every target for a while, as CI does.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}

# shellcheck source=tools/common.sh
source "$root/tools/common.sh"
corvane_install_missing clang-14 libclang-rt-14-dev
corvane_ccache_env

launcher=""
command -v ccache > /dev/null && launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

# shellcheck disable=SC2086
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 $launcher
ninja -C "$build" -j"${CORVANE_JOBS:-4}" container_fuzz lighteffect_fuzz project_fuzz containertree_fuzz audio_fuzz settings_fuzz midi_fuzz
