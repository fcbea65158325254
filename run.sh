#!/usr/bin/env bash
# Installs what is missing, builds Corvane (Release) and starts it.
source "$(dirname "$0")/tools/common.sh"

corvane_install_missing
mkdir -p "$CORVANE_ROOT/build"
corvane_build "$CORVANE_ROOT/build/release" Corvane -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF

exec "$CORVANE_ROOT/build/release/bin/Corvane" "$@"
