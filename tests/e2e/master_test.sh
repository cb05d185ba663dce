#!/usr/bin/env bash
# The strongest computer thinks off the window's thread: ending the game while
# he thinks is answered at once, and his move is never applied afterwards,
# not even to the next game.
source "$(dirname "$0")/lib.sh" "$1"
CELL=32

start_x 1024
start_game
keys alt+n 2
keys alt+n p 3
keys alt+n s m
keys ctrl+n
shot
cp "$WORK/shot.png" "$WORK/start.png"

# Player 1 moves; in the same breath, before player 3 can answer, end the game.
click_cell 4 2
xdotool mousemove "$((BOARD_X + 4 * CELL + CELL / 2))" "$((BOARD_Y + 2 * CELL + CELL / 2))" \
    click 1 key ctrl+u
wait_window "Potvrzení"
sleep 0.5 # the computer waits while the question is open
keys Return
wait_window "Potvrzení" gone
keys ctrl+n
sleep 1.5
shot
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 0 ] ||
    fail "a move reached the new game"

# The game goes on normally: player 1 moves, the master answers.
click_cell 4 2
click_cell 5 3
sleep 1.5
shot
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 4 ] || fail "no answer from the master"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "master: passed"
