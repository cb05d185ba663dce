#!/usr/bin/env bash
# A newcomer's first start: "Vítejte" stands beside the game's window, its
# first button starts a game against the computer on the square board, and
# it is stored as seen at once, so the next start opens without it;
# "Nápověda" > "Úvod…" shows it again.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1366 768
window_manager
rm -f "$XDG_CONFIG_HOME/gubra/gubra.ini"
start_game
wait_window "Vítejte"
WELCOME=$(xdotool search --onlyvisible --name '^Vítejte$' | head -1)
# Beside the game's window, not over it: the screen has room on either side.
wait_beside_main "$WELCOME" "the welcome window"
ini="$XDG_CONFIG_HOME/gubra/gubra.ini"
wait_file "$ini"
grep -qx 'welcomeShown=true' "$ini" || fail "welcome not stored: $(cat "$ini")"
[ "$(grep -c '=' "$ini")" -eq 1 ] || fail "more than the welcome stored: $(cat "$ini")"

# "Hra proti počítači": two players on the square board, the computer third.
xdotool windowfocus --sync "$WELCOME" key --delay 30 alt+p
wait_window "Vítejte" gone
TITLE='^Gubra - Preview' find_main
CELL=32
wait_start 2
wait_title "Gubra - Preview – na tahu HRÁČ1"
shot
cp "$WORK/shot.png" "$WORK/before.png"
click_cell 3 4
wait_pixel $((2 * CELL + 1)) $((3 * CELL + 1)) 00FFFF "selection frame on (3, 4)"
click_cell 4 5
# The person's move (two cells), then the computer's (two more).
wait_changed_cells "$WORK/before.png" 4 "the move and the computer's answer"
wait_title "Gubra - Preview – na tahu HRÁČ1"
quit_game

# The next start: no welcome, even once a game is under way.
start_game
keys ctrl+n
TITLE='^Gubra - Preview' find_main
wait_title "Gubra - Preview – na tahu HRÁČ1"
xdotool search --onlyvisible --name '^Vítejte$' >/dev/null 2>&1 && fail "welcome shown again"
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_title "Gubra - Preview"
# "Úvod…" shows it again.
keys alt+p v
wait_window "Vítejte"
keys Escape
wait_window "Vítejte" gone
quit_game
