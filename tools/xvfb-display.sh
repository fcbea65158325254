# A bare X server of our own on a free display, for the test command and the whole-process bench
# scripts. startDisplay sets DISPLAY and xvfbPid; the sourcing script stops it (stopDisplay).

startDisplay() {
    local n
    for n in $(seq 91 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # -noreset: by default the server resets whenever its last client leaves and drops every
        # connection it holds at that moment, among them one a starting test has just opened.
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfbPid=$!
        for _ in $(seq 50); do
            # Another start may have taken the same number a moment before: its socket appears
            # too, and ours then exits. The display is ours only while our server still runs.
            if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfbPid" 2>/dev/null; then
                sleep 0.2
                kill -0 "$xvfbPid" 2>/dev/null || break
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$xvfbPid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$xvfbPid" 2>/dev/null || true
        wait "$xvfbPid" 2>/dev/null || true
    done
    xvfbPid=""
    echo "no free X display" >&2
    return 1
}

stopDisplay() {
    [ -n "${xvfbPid:-}" ] && kill "$xvfbPid" 2>/dev/null || true
    [ -n "${xvfbPid:-}" ] && wait "$xvfbPid" 2>/dev/null || true
    xvfbPid=""
}
