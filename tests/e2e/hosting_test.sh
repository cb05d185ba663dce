#!/usr/bin/env bash
# A window hosting with --host on 127.0.0.1 plays by mouse against a
# scripted player of raw lines: the game waits for him, he sees the window's
# move, the screen shows his, and quitting tells him the host has gone.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
# A game of two: seat 1 at the window, seat 3 over the network.
write_settings '[game]\nplayers=2\n'
TITLE="^Gubra - Preview" GUBRA_CODE=Host42 start_game --host --remote 3 --port 0 \
    --listen 127.0.0.1
for _ in $(seq 200); do grep -q '^code ' "$WORK/game.log" && break; sleep 0.05; done
PORT=$(sed -n 's/^listening //p' "$WORK/game.log")
[ -n "$PORT" ] || fail "the window did not host"
# Printed as it is compared: capitals, whatever case it was given in.
grep -qx "code HOST42" "$WORK/game.log" || fail "no code line"
# The hosting dialog opens with the game; on this small screen it would
# stand over the board, so it goes (the menu brings it back).
wait_window "Založit síťovou hru"
keys Escape
wait_window "Založit síťovou hru" gone

CELL=32
# The note under the board ("the game starts once…") makes the window
# taller; the start is taken once the board is whole again where the
# dialog stood.
wait_start 2
cp "$WORK/shot.png" "$WORK/start.png"
# Nobody has joined: the window takes no move. The credits box coming shows
# that the click has been read, and the board is whole again once it goes.
click_cell 5 1
keys F2
wait_box
keys Return
wait_box gone
wait_changed_cells "$WORK/start.png" 0 "a move before the game started"
[ "$(pixel $((4 * 32 + 1)) 1)" != 00FFFF ] || fail "a move before the game started"

exec 3<>"/dev/tcp/127.0.0.1/$PORT"
# Typed in another case and with a dash, it is the same code.
echo "hello gubra 1 host-42 ADAM" >&3
until_line "welcome 3"
until_line ready
until_line "turn 1"

# The window takes clicks once the start has reached it; a move each.
two_moves_by_mouse_and_line

# Quitting tells the other that the host has gone.
keys ctrl+k
wait_window "Potvrzení"
keys Return
until_line closing
expect_exit 0
echo "hosting: passed"
