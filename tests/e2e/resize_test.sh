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
CELL=80
# The game lays the board out anew for the new size (the old picture,
# enlarged, stands in until the new one is drawn): this piece shows where
# the old layout has an empty cell.
centred_board
wait_pixel $((3 * CELL + CELL / 2)) $((CELL + CELL / 2)) 008000 "player 1's piece at cell size 80"
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
[ "$WIDTH" -eq 1290 ] || fail "the window did not take the width 1290: $WIDTH"
centred_board
click_cell 4 2
# The selection's aqua frame at the cell's edge, the piece inside.
wait_pixel $((3 * CELL + 1)) $((CELL + 1)) 00FFFF "selection frame at cell size 80"
expect_pixel $((3 * CELL + CELL / 2)) $((CELL + CELL / 2)) 008000 "player 1's piece"
click_cell 5 3
wait_pixel $((4 * CELL + CELL / 2)) $((2 * CELL + CELL / 2)) 008000 "the piece moved"
# Beside the board the neutral background, never the board.
[ "$(pixel -2 100)" != 008000 ] || fail "board outside its place"

# Off: the fixed window, cell size 48, the move still on the board.
keys alt+z v
wait_frame fixed
find_main
for _ in $(seq "$TRIES"); do
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    [ "$WIDTH" -eq 768 ] && [ "$HEIGHT" -eq $((768 + MENU)) ] && break
    sleep 0.05
done
[ "$WIDTH" -eq 768 ] || fail "the fixed window did not come back: width $WIDTH"
CELL=48
BOARD_X=$X
BOARD_Y=$((Y + HEIGHT - WIDTH))
wait_pixel $((4 * CELL + CELL / 2)) $((2 * CELL + CELL / 2)) 008000 "the move at cell size 48"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
