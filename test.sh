#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest: first the Release build,
# then the AddressSanitizer + UndefinedBehaviorSanitizer build. Exits non-zero on any failure.
#   ./test.sh            both builds
#   ./test.sh --quick    the Release build only
#   ./test.sh --threads  only the tests whose code runs on several threads, in a ThreadSanitizer
#                        build (not part of the two above: it is a build of its own and slow)
source "$(dirname "$0")/tools/common.sh"

mode="${1:-}"

corvane_install_missing
mkdir -p "$CORVANE_ROOT/build"

cleanup() {
    [ -n "${jack_pid:-}" ] && kill "$jack_pid" 2>/dev/null || true
    [ -n "${xvfbPid:-}" ] && kill "$xvfbPid" 2>/dev/null || true
}
trap cleanup EXIT

# A display for the tests that open windows.
if [ -z "${DISPLAY:-}" ]; then
    source "$CORVANE_ROOT/tools/xvfb-display.sh"
    startDisplay || echo "No X display could be started; the tests that open windows will be skipped"
fi

# A JACK server on its dummy driver: the real audio device for the end-to-end tests.
if command -v jackd > /dev/null; then
    export JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime -d dummy -r 48000 -p 256 > "$CORVANE_ROOT/build/jackd.log" 2>&1 &
    jack_pid=$!
    if jack_wait -w -t 10 > /dev/null 2>&1 && kill -0 "$jack_pid" 2>/dev/null; then
        export CORVANE_JACK_RUNNING=1
    else
        echo "JACK did not start; the end-to-end audio tests will be skipped (see build/jackd.log)"
    fi
fi

# Numbers of the failed tests whose X connection the server dropped: they died writing into it
# (SIGPIPE with the X library on the stack) or the X library reported the connection broken.
lost_display_tests() {
    local dir="$1" log="$2" number
    [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ] || return 0
    while IFS=: read -r number _; do
        awk -v n="$number" '
            $0 ~ "Test +#" n ":" { inside = 1; broken = 0; next }
            inside && (/^ *Start +[0-9]+:/ || /^ *[0-9]+\/[0-9]+ Test +#/) { inside = 0 }
            inside && /^SIGPIPE: a write into a closed pipe/ { broken = 1 }
            inside && ((broken && /lib(xcb|X11)\.so/) || /XIO: +fatal IO error/ || /X connection to .* broken/) { found = 1 }
            END { exit found ? 0 : 1 }' "$log" && echo "$number"
    done < "$dir/Testing/Temporary/LastTestsFailed.log"
}

run_suite() {
    local dir="$1"
    shift
    corvane_build "$dir" corvane_tests "$@"
    local log="$dir/ctest-output.log" status
    ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 300 -j"${CORVANE_JOBS:-$(nproc)}" \
        ${CORVANE_TEST_REGEX:+-R "$CORVANE_TEST_REGEX"} 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] && return 0

    # A test whose display connection was dropped under it says nothing about our code: run those
    # once more, alone, and name them. Any other failure fails the suite as it stands.
    local lost failed
    lost=$(lost_display_tests "$dir" "$log" | paste -sd, -)
    failed=$(wc -l < "$dir/Testing/Temporary/LastTestsFailed.log")
    [ -n "$lost" ] && [ "$(echo "$lost" | tr ',' '\n' | wc -l)" -eq "$failed" ] || return 1
    echo "The X server dropped the connection of test(s) $lost; running them again"
    ctest --test-dir "$dir" --output-on-failure --timeout 300 -I "0,0,0,$lost"
}

status=0

if [ "$mode" = "--threads" ]; then
    # Saving and its helper threads, decoding, the players and their devices, MIDI and the
    # message loop's timers. Reports in the framework's own code are listed in tools/tsan.supp.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$CORVANE_ROOT/tools/tsan.supp"
    CORVANE_TEST_REGEX='^(Container|HashedText|KeptThread|ProjectSaveLoad|WholeProject|SaveFault|NearlyFullDisk|HostileFile|AudioServices|SoundClipPlayer|TrackPlayback|LightEffectPlayer|OutputRecorder|PlayerRecording|Silent|BlockPacer|ClipTriggerRouter|SongLightFollower|PadToSound|AudioDecoding|BackgroundDecoding|MediaCache|IdleFrameworkThreads|JuceMidiBackend|InMemoryMidiBackend|LaunchpadDevice|FileScan|EveryModel)' \
        run_suite "$CORVANE_ROOT/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE_THREAD=ON \
        -DCORVANE_BUILD_APP=OFF
    exit $?
fi

run_suite "$CORVANE_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=ON || status=1

if [ "$mode" != "--quick" ]; then
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allow_addr2line=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    run_suite "$CORVANE_ROOT/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON \
        -DCORVANE_BUILD_APP=OFF || status=1
fi

exit $status
