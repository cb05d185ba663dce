#!/usr/bin/env bash
# A resizable window maximised by a real window manager: the board takes the
# largest even cell size that fits the maximised window, centred, and a click
# on a cell there selects that cell.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1600 1200
window_manager
start_game
resizable_game
wmctrl -i -r "$MAIN" -b add,maximized_vert,maximized_horz
for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    [ "$WIDTH" -gt 1400 ] && break
    sleep 0.05
done
[ "$WIDTH" -gt 1400 ] || fail "the window was not maximised: width $WIDTH"
# The board of the maximised window, as its size stands now: the game has
# laid it out there once both its first piece and the far corner's show.
maximised_board() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    AREA_H=$((HEIGHT - MENU))
    CELL=$(( (WIDTH < AREA_H ? WIDTH : AREA_H) / 16 / 2 * 2 ))
    [ "$CELL" -le 128 ] || CELL=128
    centred_board
}
laid_out() {
    maximised_board
    [ "$(pixel $((3 * CELL + CELL / 2)) $((CELL + CELL / 2)))" = 008000 ] &&
        [ "$(pixel $((15 * CELL + CELL / 2)) $((15 * CELL + CELL / 2)))" = FF0000 ]
}
poll_shot laid_out
maximised_board
[ "$CELL" -gt 48 ] || fail "cell size $CELL in a maximised window of ${WIDTH}x$HEIGHT"
click_cell 4 2
selected() { [ "$(pixel $((3 * CELL + 1)) $((CELL + 1)))" = 00FFFF ]; }
poll_shot selected
expect_pixel $((3 * CELL + 1)) $((CELL + 1)) 00FFFF "selection frame at cell size $CELL"
expect_pixel $((3 * CELL + CELL / 2)) $((CELL + CELL / 2)) 008000 "player 1's piece"
expect_pixel $((15 * CELL + CELL / 2)) $((15 * CELL + CELL / 2)) FF0000 "the far corner's piece"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
