#!/usr/bin/env bash
# A window joined with --join to gubra-server on loopback plays by mouse
# against a scripted player of raw lines: the other sees the window's move,
# and the screen shows his. The join code comes from GUBRA_CODE.
source "$(dirname "$0")/lib.sh" "$1"

SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT

start_x 1024
"$BUILD/gubra-server" --board square --players 2 --remote 1 --remote 3 --port 0 \
    --listen 127.0.0.1 >"$WORK/server.out" 2>"$WORK/server.err" &
SERVER_PID=$!
for _ in $(seq 200); do [ "$(wc -l <"$WORK/server.out")" -ge 2 ] && break; sleep 0.05; done
PORT=$(sed -n 's/^listening //p' "$WORK/server.out")
CODE=$(sed -n 's/^code //p' "$WORK/server.out")
[ -n "$PORT" ] && [ -n "$CODE" ] || fail "gubra-server did not start"

# The window joins first and takes seat 1.
# The title names the player to move as soon as the game has come.
TITLE="^Gubra - Preview" GUBRA_CODE=$CODE start_game --join "127.0.0.1:$PORT"
for _ in $(seq 200); do
    [ "$(xdotool getwindowname "$MAIN" 2>/dev/null)" = "Gubra - Preview – na tahu HRÁČ1" ] && break
    sleep 0.05
done
expect_title "Gubra - Preview – na tahu HRÁČ1"

# The other player, by hand: raw lines over a socket.
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
echo "hello gubra 1 $CODE ADAM" >&3
# Reads the other's lines up to one that starts with $1.
until_line() {
    local line
    for _ in $(seq 5000); do
        IFS= read -r -t 30 -u 3 line || fail "no line '$1' for the other player"
        case "$line" in "$1"*) LINE=$line; return 0 ;; esac
    done
    fail "no line '$1' for the other player"
}
until_line ready
until_line "turn 1"

CELL=32
shot
cp "$WORK/shot.png" "$WORK/start.png"
# The window takes clicks once the host's "turn 1" has reached it too: the
# selection frame shows it.
for _ in $(seq 40); do
    click_cell 5 1
    shot
    [ "$(pixel $((4 * 32 + 1)) 1)" = 00FFFF ] && break
done
expect_pixel $((4 * 32 + 1)) 1 00FFFF "selection frame on (5, 1)"
click_cell 6 1
until_line "move 1"
[ "$LINE" = "move 1 5 1 6 1" ] || fail "the other saw '$LINE'"
until_line "turn 3"
echo "move 12 16 11 16" >&3
until_line "move 3"

# His piece moves on the window's screen: (11, 16) now looks like his unmoved
# piece on (16, 16).
at() { echo "$(( ($1 - 1) * CELL + 15 )) $(( ($2 - 1) * CELL + 20 ))"; }
theirs=""
for _ in $(seq 40); do
    shot
    # shellcheck disable=SC2046
    theirs=$(pixel $(at 16 16))
    [ "$(pixel $(at 11 16))" = "$theirs" ] && break
    sleep 0.25
done
# shellcheck disable=SC2046
[ "$(pixel $(at 11 16))" = "$theirs" ] || fail "the other's move does not show"
# shellcheck disable=SC2046
[ "$(pixel $(at 12 16))" != "$theirs" ] || fail "his piece is still on (12, 16)"
# shellcheck disable=SC2046
[ "$(pixel $(at 6 1))" = 008000 ] || fail "the window's own move does not show"
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 4 ] || fail "not just two moves changed"

# Quitting leaves the game; the seat waits at the host.
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
until_line "left 1"
echo "network: passed"
