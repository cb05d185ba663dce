#!/usr/bin/env bash
# Starts and quits the real game many times under a private X server, with
# and without a session D-Bus, to catch a start-up that fails only now and
# then. Each run waits for the window, asks to quit (Ctrl+K, Enter) and
# expects exit status 0; a failed run's log is kept in BUILD_DIR.
# Usage: bench/startup_loop.sh [BUILD_DIR] [RUNS_PER_MODE]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-300}
source "$here/../tests/e2e/lib.sh" "$build"
set +e

start_x 1024
cat >"$WORK/gubra-dbus" <<SCRIPT
#!/bin/sh
exec dbus-run-session -- "$build/gubra" "\$@"
SCRIPT
chmod +x "$WORK/gubra-dbus"

failures=0
for mode in plain dbus; do
    GAME="$build/gubra"
    [ "$mode" = dbus ] && GAME="$WORK/gubra-dbus"
    bad=0
    for i in $(seq "$runs"); do
        # Each run in a subshell: a failure ends that run only.
        (
            start_game
            xdotool key --delay 30 ctrl+k
            wait_window "Potvrzení"
            # By title: under dbus-run-session the game is not GAME_PID itself.
            box=$(xdotool search --onlyvisible --name '^Potvrzení$' | head -1)
            xdotool windowfocus --sync "$box" key --delay 30 Return
            expect_exit 0
        ) >"$WORK/run.log" 2>&1
        if [ $? -ne 0 ]; then
            bad=$((bad + 1))
            cp "$WORK/run.log" "$build/startup-loop-$mode-$i.log"
            pkill -f "$build/gubra" 2>/dev/null
        fi
    done
    echo "startup loop ($mode): $runs starts, $bad failed"
    [ "$bad" -gt 0 ] && grep -h -o 'could not connect to display\|FAIL: .*' "$build"/startup-loop-"$mode"-*.log |
        sort | uniq -c
    failures=$((failures + bad))
done
[ "$failures" -eq 0 ]
