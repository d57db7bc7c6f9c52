# Sourced by the benchmark scripts that need a real X server: starts a private
# Xvfb on a display numbered from $1 (a random one of the 50 from there, so that
# two runs at once rarely meet), exports DISPLAY, and returns once the server
# answers. Its process is $xvfb_pid, for the caller's EXIT trap to end. It
# never resets when its last client leaves, so that a program started right
# after another ended finds it (tests/e2e/e2e-lib.sh says more).
start_private_display() {
    local display=:$(($1 + RANDOM % 50))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
}
