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
wait_title "Gubra - Preview – na tahu HRÁČ1"

# The other player, by hand: raw lines over a socket.
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
echo "hello gubra 1 $CODE ADAM" >&3
until_line ready
until_line "turn 1"

CELL=32
wait_start 2
cp "$WORK/shot.png" "$WORK/start.png"
# The window takes clicks once the start has reached it; a move each.
two_moves_by_mouse_and_line

# Quitting leaves the game; the seat waits at the host.
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
until_line "left 1"
echo "network: passed"
