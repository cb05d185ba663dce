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
wait_title "Gubra - Preview – na tahu HRÁČ1"
wait_start 2
cp "$WORK/shot.png" "$WORK/start.png"

# The master thinks on a thread of the computer's, named for it while it
# searches; it is named otherwise again once his move is chosen.
searching() {
    cat /proc/"$GAME_PID"/task/*/comm 2>/dev/null | grep -qxF gubra-thinks
}

# Player 1 moves; in the same breath, before player 3 can answer, end the game.
click_cell 4 2
xdotool mousemove "$((BOARD_X + 4 * CELL + CELL / 2))" "$((BOARD_Y + 2 * CELL + CELL / 2))" \
    click 1 key ctrl+u
wait_window "Potvrzení"
# The computer waits while the question is open: his move, chosen meanwhile,
# is the one that must never be made.
for _ in $(seq "$TRIES"); do searching || break; sleep 0.05; done
searching && fail "the master is still thinking"
keys Return
wait_window "Potvrzení" gone
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
wait_changed_cells "$WORK/start.png" 0 "a move reached the new game"

# The game goes on normally: player 1 moves, the master answers. A move of
# the ended game waits out a computer's pause that began before player 1's
# move, his answer one that began after it: once the answer shows, such a
# move would have shown too, and more than two moves would have changed.
click_cell 4 2
click_cell 5 3
wait_changed_cells "$WORK/start.png" 4 "no answer from the master"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "master: passed"
