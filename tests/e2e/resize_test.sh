#!/usr/bin/env bash
# A resizable window on the real game: the board takes the largest cell size
# that fits the window, centred, and a click on a cell at cell size 80
# selects that cell; off again, the fixed window comes back.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1400 1400
start_game
CELL=48
[ "$BOARD_SIZE" -eq 768 ] || fail "board of $BOARD_SIZE pixels, expected 768 (cell 48)"
resizable_game
xdotool windowsize --sync "$MAIN" 1290 $((1370 + MENU))
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
[ "$WIDTH" -eq 1290 ] || fail "the window did not take the width 1290: $WIDTH"
CELL=80
centred_board
click_cell 4 2
shot
# The selection's aqua frame at the cell's edge, the piece inside.
expect_pixel $((3 * CELL + 1)) $((CELL + 1)) 00FFFF "selection frame at cell size 80"
expect_pixel $((3 * CELL + CELL / 2)) $((CELL + CELL / 2)) 008000 "player 1's piece"
click_cell 5 3
shot
expect_pixel $((4 * CELL + CELL / 2)) $((2 * CELL + CELL / 2)) 008000 "the piece moved"
# Beside the board the neutral background, never the board.
[ "$(pixel -2 100)" != 008000 ] || fail "board outside its place"

# Off: the fixed window, cell size 48, the move still on the board.
keys alt+z v
find_main
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
[ "$WIDTH" -eq 768 ] || fail "the fixed window did not come back: width $WIDTH"
CELL=48
BOARD_X=$X
BOARD_Y=$((Y + HEIGHT - WIDTH))
shot
expect_pixel $((4 * CELL + CELL / 2)) $((2 * CELL + CELL / 2)) 008000 "the move at cell size 48"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
