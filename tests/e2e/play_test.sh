#!/usr/bin/env bash
# A person plays: mouse and keypad moves on the square board with the title
# naming whose turn it is, a move and its take-back on the star, a game
# against three computers, ending a game, help and credits during a game, and
# closing with both answers.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
xdotool key Num_Lock # the keypad sends digits
start_game
CELL=32

# --- four players on the square board ---
expect_title "Gubra - Preview"
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
wait_start 4
cp "$WORK/shot.png" "$WORK/start.png"
# Player 1 selects (4, 2) and steps to (5, 3).
click_cell 4 2
wait_pixel $((3 * 32 + 1)) $((1 * 32 + 1)) 00FFFF "selection frame"
click_cell 5 3
stepped() {
    [ "$(pixel $((4 * 32 + 15)) $((2 * 32 + 20)))" = 008000 ] &&
        [ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 2 ]
}
poll_shot stepped
expect_pixel $((4 * 32 + 15)) $((2 * 32 + 20)) 008000 "green piece on (5, 3)"
wait_title "Gubra - Preview – na tahu HRÁČ2"
[ "$(pixel $((3 * 32 + 15)) $((1 * 32 + 20)))" != 008000 ] || fail "piece still on (4, 2)"
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 2 ] || fail "more than two cells changed"
cp "$WORK/shot.png" "$WORK/after1.png"

# Player 3's keys do nothing on player 2's turn: no cursor, no move. The
# question of Ctrl+U after them shows that they have been read; "Storno"
# keeps the game, and the board is whole again where the box stood.
keys k i j m Return ctrl+u
wait_window "Potvrzení"
keys Escape
wait_window "Potvrzení" gone
wait_changed_cells "$WORK/after1.png" 0 "player 3's keys acted"

# Player 2 with the keypad: cursor from (8, 8) to (13, 2), select, then
# left and down to (12, 3) and confirm.
keys KP_6 KP_6 KP_6 KP_6 KP_6 KP_8 KP_8 KP_8 KP_8 KP_8 KP_8
wait_pixel $((12 * 32 + 16)) $((1 * 32 + 16)) 00FFFF "keyboard cursor on (13, 2)"
keys KP_0 KP_4 KP_2 KP_0
keypad_move() {
    [ "$(pixel $((11 * 32 + 15)) $((2 * 32 + 20)))" = 000080 ] &&
        [ "$(changed_cells "$WORK/after1.png" "$WORK/shot.png")" -eq 2 ]
}
poll_shot keypad_move
expect_pixel $((11 * 32 + 15)) $((2 * 32 + 20)) 000080 "navy piece on (12, 3)"
[ "$(changed_cells "$WORK/after1.png" "$WORK/shot.png")" -eq 2 ] || fail "keypad move"

# End the game: "Storno" keeps it, "OK" brings the preview back.
keys ctrl+u
wait_window "Potvrzení"
keys Escape
wait_window "Potvrzení" gone
cp "$WORK/shot.png" "$WORK/moved.png"
# The board is whole again where the box stood.
wait_changed_cells "$WORK/moved.png" 0 "the game after Storno"
expect_pixel $((11 * 32 + 15)) $((2 * 32 + 20)) 000080 "game kept"
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
wait_pixel 2 2 200000 "preview after the game"
wait_title "Gubra - Preview"

# --- one player on the star: a move and its take-back ---
keys alt+n h
keys alt+n 1
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
star_xy 6 14
wait_pixel "$STAR_X" "$STAR_Y" 008000 "green piece on (6, 14)"
cp "$WORK/shot.png" "$WORK/star.png"
click "$STAR_X" "$STAR_Y"
star_xy 7 12
click "$STAR_X" "$STAR_Y"
wait_pixel "$STAR_X" "$STAR_Y" 008000 "green piece jumped to (7, 12)"
keys ctrl+z
taken_back() {
    star_xy 7 12
    [ "$(pixel "$STAR_X" "$STAR_Y")" = 808080 ] || return 1
    star_xy 6 14
    [ "$(pixel "$STAR_X" "$STAR_Y")" = 008000 ]
}
poll_shot taken_back
star_xy 7 12
expect_pixel "$STAR_X" "$STAR_Y" 808080 "(7, 12) empty again"
star_xy 6 14
expect_pixel "$STAR_X" "$STAR_Y" 008000 "piece back on (6, 14)"
cp "$WORK/shot.png" "$WORK/undone.png"
keys ctrl+z

# Help and credits during the game. The help window coming also shows that
# the second Ctrl+Z has been read; the board is whole again once it goes.
keys F1
wait_window "Gubra - Nápověda"
keys Escape
wait_window "Gubra - Nápověda" gone
wait_changed_cells "$WORK/undone.png" 0 "a second take-back"
keys F2
wait_box
[ "$(top_window)" != "$MAIN" ] || fail "no credits box"
keys Return
wait_box gone
[ "$(top_window)" = "$MAIN" ] || fail "a box stayed open"
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone

# --- against three computers on the square board ---
keys alt+n t
keys alt+n 4
keys alt+n p 2
keys alt+n p 3
keys alt+n p 4
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
wait_start 4
cp "$WORK/shot.png" "$WORK/start.png"
click_cell 4 2
click_cell 5 3
# Each computer move follows a short pause; wait for all three.
cells=0
computers_moved() {
    cells=$(changed_cells "$WORK/start.png" "$WORK/shot.png")
    [ "$cells" -ge 8 ]
}
poll_shot computers_moved
[ "$cells" -ge 8 ] || fail "the computers' moves do not show ($cells cells changed)"
cp "$WORK/shot.png" "$WORK/played.png"

# Closing: "Storno" keeps the game, "OK" ends the program. The game paints
# where the box stood only once it has read the answer.
keys ctrl+k
wait_window "Potvrzení"
keys Escape
wait_window "Potvrzení" gone
wait_changed_cells "$WORK/played.png" 0 "the game after Storno"
game_running || fail "Storno closed the game"
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -ge 8 ] || fail "the game is gone"
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "play: passed"
