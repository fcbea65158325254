#!/usr/bin/env bash
# Installs what is missing, builds Corvane (Release) and starts it.
#   ./run.sh [arguments for Corvane...]
#   ./run.sh --build-only   builds and stops there (CI, or a machine without a display)
# The build folder is the one ./test.sh uses for its Release pass; the two run in any order.
source "$(dirname "$0")/tools/common.sh"

build_only=0
[ "${1:-}" = "--build-only" ] && { build_only=1; shift; }

corvane_install_missing
mkdir -p "$CORVANE_ROOT/build"
corvane_build "$CORVANE_ROOT/build/release" Corvane -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_APP=ON

[ "$build_only" -eq 1 ] && exit 0
exec "$CORVANE_ROOT/build/release/bin/Corvane" "$@"
