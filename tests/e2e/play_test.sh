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
expect_title "Gubra - Preview – na tahu HRÁČ1"
shot
cp "$WORK/shot.png" "$WORK/start.png"
# Player 1 selects (4, 2) and steps to (5, 3).
click_cell 4 2
shot
expect_pixel $((3 * 32 + 1)) $((1 * 32 + 1)) 00FFFF "selection frame"
click_cell 5 3
shot
expect_pixel $((4 * 32 + 15)) $((2 * 32 + 20)) 008000 "green piece on (5, 3)"
expect_title "Gubra - Preview – na tahu HRÁČ2"
[ "$(pixel $((3 * 32 + 15)) $((1 * 32 + 20)))" != 008000 ] || fail "piece still on (4, 2)"
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 2 ] || fail "more than two cells changed"
cp "$WORK/shot.png" "$WORK/after1.png"

# Player 3's keys do nothing on player 2's turn: no cursor, no move.
keys k i j m Return
shot
[ "$(changed_cells "$WORK/after1.png" "$WORK/shot.png")" -eq 0 ] || fail "player 3's keys acted"

# Player 2 with the keypad: cursor from (8, 8) to (13, 2), select, then
# left and down to (12, 3) and confirm.
keys KP_6 KP_6 KP_6 KP_6 KP_6 KP_8 KP_8 KP_8 KP_8 KP_8 KP_8
shot
expect_pixel $((12 * 32 + 16)) $((1 * 32 + 16)) 00FFFF "keyboard cursor on (13, 2)"
keys KP_0 KP_4 KP_2 KP_0
shot
expect_pixel $((11 * 32 + 15)) $((2 * 32 + 20)) 000080 "navy piece on (12, 3)"
[ "$(changed_cells "$WORK/after1.png" "$WORK/shot.png")" -eq 2 ] || fail "keypad move"

# End the game: "Storno" keeps it, "OK" brings the preview back.
keys ctrl+u
wait_window "Potvrzení"
keys Escape
shot
expect_pixel $((11 * 32 + 15)) $((2 * 32 + 20)) 000080 "game kept"
keys ctrl+u
wait_window "Potvrzení"
keys Return
shot
expect_pixel 2 2 200000 "preview after the game"
expect_title "Gubra - Preview"

# --- one player on the star: a move and its take-back ---
keys alt+n h
keys alt+n 1
keys ctrl+n
shot
cp "$WORK/shot.png" "$WORK/star.png"
star_xy 6 14
expect_pixel "$STAR_X" "$STAR_Y" 008000 "green piece on (6, 14)"
click "$STAR_X" "$STAR_Y"
star_xy 7 12
click "$STAR_X" "$STAR_Y"
shot
expect_pixel "$STAR_X" "$STAR_Y" 008000 "green piece jumped to (7, 12)"
keys ctrl+z
shot
expect_pixel "$STAR_X" "$STAR_Y" 808080 "(7, 12) empty again"
star_xy 6 14
expect_pixel "$STAR_X" "$STAR_Y" 008000 "piece back on (6, 14)"
cp "$WORK/shot.png" "$WORK/undone.png"
keys ctrl+z
shot
[ "$(changed_cells "$WORK/undone.png" "$WORK/shot.png")" -eq 0 ] || fail "a second take-back"

# Help and credits during the game.
keys F1
wait_window "Gubra - Nápověda"
keys Escape
wait_window "Gubra - Nápověda" gone
keys F2
[ "$(top_window)" != "$MAIN" ] || fail "no credits box"
keys Return
[ "$(top_window)" = "$MAIN" ] || fail "a box stayed open"
keys ctrl+u
keys Return

# --- against three computers on the square board ---
keys alt+n t
keys alt+n 4
keys alt+n p 2
keys alt+n p 3
keys alt+n p 4
keys ctrl+n
shot
cp "$WORK/shot.png" "$WORK/start.png"
click_cell 4 2
click_cell 5 3
# Each computer move follows a short pause; wait for all three.
cells=0
for _ in $(seq 40); do
    shot
    cells=$(changed_cells "$WORK/start.png" "$WORK/shot.png")
    [ "$cells" -ge 8 ] && break
    sleep 0.25
done
[ "$cells" -ge 8 ] || fail "the computers' moves do not show ($cells cells changed)"

# Closing: "Storno" keeps the game, "OK" ends the program.
keys ctrl+k
wait_window "Potvrzení"
keys Escape
game_running || fail "Storno closed the game"
shot
[ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -ge 8 ] || fail "the game is gone"
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "play: passed"
