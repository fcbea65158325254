# Shared by the whole-process bench scripts (sourced after they read their options into apps and
# project): a scratch folder, cleanup on exit, and the binaries built when none were named.
source "$ROOT/tools/xvfb-display.sh"

benchCleanup() {
    [ -n "${appPid:-}" ] && kill "$appPid" 2>/dev/null || true
    [ -n "${xvfbPid:-}" ] && kill "$xvfbPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}

# benchPrepare <name>: sets work to a fresh folder named after the script.
benchPrepare() {
    work="$(mktemp -d "/tmp/corvane-$1.XXXXXX")"
    xvfbPid=""
    appPid=""
    trap benchCleanup EXIT

    if [ ${#apps[@]} -eq 0 ] || [ -z "$project" ]; then
        source "$ROOT/tools/common.sh"
        local targets=() target
        [ ${#apps[@]} -eq 0 ] && targets+=(Corvane)
        [ -z "$project" ] && targets+=(corvane_make_bench_project)
        for target in "${targets[@]}"; do
            corvane_build "$ROOT/build/release" "$target" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_APP=ON >&2
        done
    fi
}
