#!/usr/bin/env bash
# A game saved through the file dialog comes back whole when the game is
# started with the file; the settings land in the configuration folder; a
# damaged file is refused with a box and the preview stays.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
start_game
CELL=32

# Four players on the square board: player 1 steps (4, 2) -> (5, 3), player
# 2 steps (13, 2) -> (12, 3).
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
wait_start 4
cp "$WORK/shot.png" "$WORK/start.png"
click_cell 4 2
click_cell 5 3
click_cell 13 2
click_cell 12 3
wait_title "Gubra - Preview – na tahu HRÁČ3"
wait_changed_cells "$WORK/start.png" 4 "the two moves"
cp "$WORK/shot.png" "$WORK/played.png"

# Save: the dialog takes a name without the extension and adds it.
keys ctrl+s
wait_window "Uložit hru"
type_text "$WORK/hra"
keys Return
wait_window "Uložit hru" gone
wait_file "$WORK/hra.gubra" "saved game"
grep -qx 'board square' "$WORK/hra.gubra" || fail "saved board: $(cat "$WORK/hra.gubra")"
[ "$(grep -c '^[0-9]' "$WORK/hra.gubra")" -eq 2 ] || fail "saved moves: $(cat "$WORK/hra.gubra")"
tail -2 "$WORK/hra.gubra" | tr '\n' ' ' | grep -qx '4 2 5 3 13 2 12 3 ' || fail "the moves in order"

# Možnosti > Uložit nastavení (the first item open during a game) writes
# the settings under XDG_CONFIG_HOME.
keys alt+m Return
ini="$XDG_CONFIG_HOME/gubra/gubra.ini"
for _ in $(seq "$TRIES"); do grep -qx 'board=square' "$ini" && break; sleep 0.05; done
grep -qx 'board=square' "$ini" || { shot; fail "settings: $(cat "$ini")"; }

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0

# gubra FILE: the same game, player 3 to move, every cell as it was.
TITLE='^Gubra - Preview – na tahu HRÁČ3$' start_game "$WORK/hra.gubra"
wait_changed_cells "$WORK/played.png" 0 "the opened game differs"
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0

# A damaged file: a box names the line, and the preview stays.
printf 'board square\nplayers 2\n4 2 9 9\n' >"$WORK/zla.gubra"
start_game "$WORK/zla.gubra"
wait_window "Informace"
keys Return
wait_window "Informace" gone
expect_title "Gubra - Preview"
wait_pixel 2 2 200000 "preview background"
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "saved: passed"
