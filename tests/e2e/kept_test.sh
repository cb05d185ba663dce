#!/usr/bin/env bash
# Kept between runs in a fresh home (no settings but the welcome seen): the
# language, a View switch and the resizable window's size chosen in one run
# are there in the next, on the screen and in the settings file; a game left
# at a quit is offered at the next plain start, in this run's --lang too, and
# goes on with one click; --lang itself is never stored.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1366 1024
window_manager
ini="$XDG_CONFIG_HOME/gubra/gubra.ini"
# The value of KEY in [SECTION] of the settings file.
ini_value() {
    awk -F= -v s="[$1]" -v k="$2" '/^\[/ { in_s = $0 == s } in_s && $1 == k { print substr($0, length(k) + 2) }' "$ini"
}
expect_ini() {
    local got
    got=$(ini_value "$1" "$2")
    [ "$got" = "$3" ] || fail "$1/$2 stored as '$got', expected '$3': $(cat "$ini")"
}
# Waits until the main window is WIDTH by HEIGHT (or, with "more", taller).
wait_size() {
    for _ in $(seq "$TRIES"); do
        eval "$(xdotool getwindowgeometry --shell "$MAIN")"
        if [ "${3:-}" = more ]; then
            [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -gt "$2" ] && return 0
        else
            [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ] && return 0
        fi
        sleep 0.05
    done
    fail "window of ${WIDTH}x$HEIGHT, expected $1x$2 ${3:-}"
}

# --- the first run: resizable at another size, English, "Možné tahy" ---
start_game
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
MENU=$((HEIGHT - WIDTH))
FIXED=$WIDTH
TITLE='^Gubra - Preview'
keys alt+z v
wait_frame resizable
find_main
SIDE=$((16 * 48))
xdotool windowsize --sync "$MAIN" "$SIDE" $((16 * 48 + MENU + 20))
wait_size "$SIDE" $((16 * 48 + MENU + 20))
keys alt+m j e
keys ctrl+t
keys ctrl+k
wait_window "Confirmation"
keys Return
expect_exit 0
expect_ini options saveOnExit true
expect_ini options language en
expect_ini view possibleMoves true
expect_ini view resizable true
expect_ini window width "$SIDE"
expect_ini window height $((16 * 48 + MENU + 20))

# --- the second run: all of it back; a game left in the middle ---
start_game
wait_frame resizable
wait_size "$SIDE" $((16 * 48 + MENU + 20))
keys ctrl+n
wait_title "Gubra - Preview – PLR1 to move"
# The board at cell size 48, centred in the kept size.
CELL=48
picture_of 4
board_matches "$MAIN" "$WORK/game.png" "the board in the kept size"
# "Možné tahy": the selected piece's moves marked, orange in the middle.
click_cell 3 3
wait_pixel $((2 * CELL + CELL / 2)) $((3 * CELL + CELL / 2)) FF8C00 "the mark on (3, 4)"
click_cell 4 4
wait_title "Gubra - Preview – PLR2 to move"
# The fixed window again, for the next run.
keys alt+v z
wait_frame fixed
find_main
wait_title "Gubra - Preview – PLR2 to move"
keys ctrl+k
wait_window "Confirmation"
keys Return
expect_exit 0
[ -s "$XDG_DATA_HOME/gubra/autosave.gubra" ] || fail "the game left was not kept"

# --- the third run, in Czech for this run: the kept game offered below ---
start_game --lang cs
expect_title "Gubra - Preview"
wait_size "$FIXED" $((FIXED + MENU)) more
# "Pokračovat" stands at the right of the note, below the board.
client_geometry "$MAIN"
NOTE=$((HEIGHT - FIXED - MENU))
xdotool mousemove $((X + WIDTH - 30)) $((Y + HEIGHT - NOTE / 2)) click 1
# Czech words, the standard names too: they follow the language spoken.
wait_title "Gubra - Preview – na tahu HRÁČ2"
wait_size "$FIXED" $((FIXED + MENU))
CELL=$((FIXED / 16))
picture_of 4 "3 3 4 4"
board_matches "$MAIN" "$WORK/game.png" "the kept game continued"
quit_game
expect_ini options language en
expect_ini name player2 PLR2
expect_ini view resizable false
