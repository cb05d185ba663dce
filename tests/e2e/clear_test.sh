#!/usr/bin/env bash
# "Výrazné figurky" on the real game at cell size 48: a piece read from its
# centre straight up shows its body, then a white ring and a black one, each
# at least 2 pixels, and one of the rings stands out by at least 3:1 (WCAG)
# from what the piece stands on: square pieces on each of the four tiles, a
# star piece in its own camp. Off again, the specified pieces come back. On
# a small star in the resizable window each piece has one ring instead.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1280 1024
start_game
CELL=48
[ "$BOARD_SIZE" -eq 768 ] || fail "board of $BOARD_SIZE pixels, expected 768 (cell 48)"

# ringed CX CY RADIUS WHAT: the piece centred on board pixel (CX, CY); says
# what is wrong and fails if it is not ringed so.
ringed() { rings_on "$@" || fail "piece not ringed as it should be"; }

rings_on() {
    local cx=$1 cy=$2 r=$3 what=$4 args=() k
    for k in $(seq 0 $((r + 2))); do args+=("$((BOARD_X + cx))" "$((BOARD_Y + cy - 1 - k))"); done
    "$PROBE" pixels "$WORK/shot.png" "${args[@]}" | awk -v r="$r" -v what="$what" '
        function byte(hex, i) {
            d = "0123456789ABCDEF"
            return (index(d, substr(hex, 1 + 2 * i, 1)) - 1) * 16 + index(d, substr(hex, 2 + 2 * i, 1)) - 1
        }
        function lum(hex,   i, v, s) {
            s = 0
            for (i = 0; i < 3; i++) {
                v = byte(hex, i) / 255
                v = v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4
                s += (i == 0 ? 0.2126 : i == 1 ? 0.7152 : 0.0722) * v
            }
            return s
        }
        function contrast(a, b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05) }
        function near(hex, v,   i, c) {
            for (i = 0; i < 3; i++) {
                c = byte(hex, i)
                if (c < v - 48 || c > v + 48) return 0
            }
            return 1
        }
        { p[NR - 1] = $1 }
        END {
            k = 0
            while (k < r && !near(p[k], 255)) k++
            while (k < r && near(p[k], 255)) { white++; k++ }
            while (k < r && near(p[k], 0)) { black++; k++ }
            ground = p[r + 2]
            best = contrast(lum(ground), 0)
            if (contrast(lum(ground), 1) > best) best = contrast(lum(ground), 1)
            if (white < 2 || black < 2 || k < r - 1 || best < 3) {
                printf "%s: white %d, black %d, rings end at %d of %d, ground %s contrast %.2f\n",
                    what, white, black, k, r, ground, best
                exit 1
            }
        }'
}

keys alt+z f
keys ctrl+n
# Clicks while a menu is still open would go to the menu.
wait_title "Gubra - Preview – na tahu HRÁČ1"
# Player 1 steps onto a field tile, player 2 onto the other one.
click_cell 3 3
click_cell 4 4
click_cell 14 3
click_cell 13 4
wait_title "Gubra - Preview – na tahu HRÁČ3"
# The board in the clear look is drawn off the window's thread.
square_rings() {
    local cell x y
    for cell in "1 1" "2 1" "4 4" "13 4"; do
        read -r x y <<<"$cell"
        rings_on $(((x - 1) * CELL + CELL / 2)) $(((y - 1) * CELL + CELL / 2)) 19 "" >/dev/null ||
            return 1
    done
}
poll_shot square_rings
for cell in "1 1" "2 1" "4 4" "13 4"; do
    read -r x y <<<"$cell"
    ringed $(((x - 1) * CELL + CELL / 2)) $(((y - 1) * CELL + CELL / 2)) 19 "square piece on ($x, $y)"
done
[ "$(pixel 24 24)" = 008000 ] || fail "player 1's body: $(pixel 24 24)"

# The star: player 1's piece at the tip of his own green camp.
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
keys alt+n h
keys alt+n 3
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
read -r SX SY < <(awk 'BEGIN { y = 16; v = 12 + y * 48 * sqrt(3) / 2; r = int(v + 0.5)
    if (r - v == 0.5 && r % 2) r--; print 75 + 6 * 48, r }')
star_ringed() { rings_on "$SX" "$SY" 15 "" >/dev/null && [ "$(pixel "$SX" "$SY")" = 008000 ]; }
poll_shot star_ringed
ringed "$SX" "$SY" 15 "star piece in its own camp"
expect_pixel "$SX" "$SY" 008000 "the star piece's green body"

# Off: the specified piece again, its black outline where the clear look
# has its white ring (the board is drawn anew off the window's thread).
keys alt+z f
outlined() { [ "$(pixel "$SX" $((SY - 9)))" = 000000 ]; }
poll_shot outlined
expect_pixel "$SX" $((SY - 9)) 000000 "the specified piece's outline"
expect_pixel "$SX" $((SY - 5)) 008000 "the specified piece's body"
expect_pixel "$SX" $((SY - 13)) 008000 "the camp around the specified piece"

# A small star in the resizable window, cell size 20: one ring on each
# piece, white on the green body, black on the yellow one, and the body the
# rest of the piece (the board is drawn anew off the window's thread).
keys alt+z f
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
resizable_game
xdotool windowsize --sync "$MAIN" 330 $((330 + MENU))
CELL=20
centred_board
# Cells (7, 17) and (13, 5): offsets 31 and 5, rows 20·√3/2 apart, odd rows
# half a cell to the right; the piece's radius is 7.
one_ring() { # X Y BODY RING-TEST WHAT
    local k got
    for k in 1 2 3 4; do
        got=$(pixel "$1" $(($2 - k)))
        [ "$got" = "$3" ] || fail "$5: body at $k above the centre is $got, expected $3"
    done
    got=$(pixel "$1" $(($2 - 6)))
    "$4" "$got" || fail "$5: the ring 6 above the centre is $got"
}
dark() { local v=$((16#$1)); [ $((v >> 16)) -le 48 ] && [ $((v >> 8 & 255)) -le 48 ] && [ $((v & 255)) -le 48 ]; }
light() { local v=$((16#$1)); [ $((v >> 16)) -ge 207 ] && [ $((v >> 8 & 255)) -ge 207 ] && [ $((v & 255)) -ge 207 ]; }
small_star() { [ "$(pixel 161 299)" = 008000 ] && [ "$(pixel 281 92)" = FFFF00 ]; }
poll_shot small_star
one_ring 161 299 008000 light "player 1's piece at cell size 20"
one_ring 281 92 FFFF00 dark "player 3's yellow piece at cell size 20"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
