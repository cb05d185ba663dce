#!/usr/bin/env bash
# The view options on the real game at cell size 48: the marks of a selected
# piece's moves are exactly its legal destinations on both boards, the last
# move is drawn as a line until the next one, and the title names the player
# to move.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1280 1024
start_game
CELL=48
[ "$BOARD_SIZE" -eq 768 ] || fail "board of $BOARD_SIZE pixels, expected 768 (cell 48)"

# Prints "x,y" for every cell among the given centres ("x y X Y" lines) that
# carries a mark: orange in the middle, black 8 pixels (the ring's radius)
# to the right and above.
marked_cells() {
    local args=() cells=()
    while read -r x y px py; do
        cells+=("$x,$y")
        args+=("$((BOARD_X + px))" "$((BOARD_Y + py))" "$((BOARD_X + px + 8))" "$((BOARD_Y + py))"
            "$((BOARD_X + px))" "$((BOARD_Y + py - 8))")
    done
    "$PROBE" pixels "$WORK/shot.png" "${args[@]}" | paste - - - |
        awk -v cells="${cells[*]}" 'BEGIN { n = split(cells, c, " ") }
            { if ($1 == "FF8C00" && $2 == "000000" && $3 == "000000") print c[NR] }' | sort | xargs
}

square_centres() {
    for x in $(seq 16); do for y in $(seq 16); do
        echo "$x $y $(( (x - 1) * 48 + 24 )) $(( (y - 1) * 48 + 24 ))"
    done; done
}

# Star cell centres at cell size 48 (offsets 75 and 12), rounded half to even.
star_centres() {
    awk 'BEGIN { for (x = 1; x <= 13; x++) for (y = 1; y <= 17; y++) {
        v = 12 + y * 48 * sqrt(3) / 2; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--
        print x, y, 75 + (x - 1) * 48 + (y % 2) * 24, r } }'
}

# Whether the marks of the last screenshot are on exactly these cells of
# the square or star board.
marks_on() { [ "$("$1"_centres | marked_cells)" = "$2" ]; }

expect_title "Gubra - Preview"
keys ctrl+t
keys ctrl+l
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"

# --- square, four players: piece (3, 3) steps to three cells, jumps to two ---
click_cell 3 3
poll_shot marks_on square "1,5 3,4 4,3 4,4 5,1"
got=$(square_centres | marked_cells)
[ "$got" = "1,5 3,4 4,3 4,4 5,1" ] || fail "square marks on: $got"
# The jump over (4, 2) to (5, 1): marks go, the line stays, green, a quarter
# and three quarters of the way from (3, 3)'s centre (120, 120) to (216, 24).
click_cell 5 1
jumped() { marks_on square "" && [ "$(pixel 144 96)" = 008000 ] && [ "$(pixel 192 48)" = 008000 ]; }
poll_shot jumped
[ -z "$(square_centres | marked_cells)" ] || fail "marks stayed after the move"
expect_pixel 144 96 008000 "last move's line"
expect_pixel 192 48 008000 "last move's line"
wait_title "Gubra - Preview – na tahu HRÁČ2"
# Player 2's step replaces it.
keys KP_6 KP_6 KP_6 KP_6 KP_6 KP_8 KP_8 KP_8 KP_8 KP_8 KP_8 KP_0 KP_4 KP_2 KP_0
wait_title "Gubra - Preview – na tahu HRÁČ3"
line_gone() { [ "$(pixel 144 96)" != 008000 ]; }
poll_shot line_gone
[ "$(pixel 144 96)" != 008000 ] || fail "the old line stayed"
expect_title "Gubra - Preview – na tahu HRÁČ3"

# --- star, three players: piece (6, 14) jumps to (5, 12) and (7, 12) ---
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
wait_title "Gubra - Preview"
keys alt+n h
keys alt+n 3
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
read -r _ _ SX SY < <(star_centres | awk '$1 == 6 && $2 == 14')
click "$SX" "$SY"
poll_shot marks_on star "5,12 7,12"
got=$(star_centres | marked_cells)
[ "$got" = "5,12 7,12" ] || fail "star marks on: $got"
read -r _ _ TX TY < <(star_centres | awk '$1 == 7 && $2 == 12')
click "$TX" "$TY"
star_moved() {
    marks_on star "" && [ "$(pixel $(( SX + (TX - SX) / 4 )) $(( SY + (TY - SY) / 4 )))" = FFFFFF ]
}
poll_shot star_moved
[ -z "$(star_centres | marked_cells)" ] || fail "star marks stayed after the move"
expect_pixel $(( SX + (TX - SX) / 4 )) $(( SY + (TY - SY) / 4 )) FFFFFF "the star's white line"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
