#!/usr/bin/env bash
# Following a game on the real window at cell size 48: the status line shown
# and hidden below the board, the hint equal to the master's move that
# gubra-selfplay plays in the same position, and after an all-computer game
# the final position beside the results window.
source "$(dirname "$0")/lib.sh" "$1"
SELFPLAY="$BUILD/gubra-selfplay"

start_x 1280 1024
start_game
CELL=48
[ "$BOARD_SIZE" -eq 768 ] || fail "board of $BOARD_SIZE pixels, expected 768 (cell 48)"
# The window may stand a moment before its first picture.
wait_pixel 2 2 200000 "preview background"
cp "$WORK/shot.png" "$WORK/preview.png"
below=$(pixel 100 $((BOARD_SIZE + 10)))

# --- the status line: the window grows below the board, and shrinks again ---
keys alt+z s
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"
swatch=""
status_line() {
    swatch=""
    for x in $(seq 2 2 30); do
        [ "$(pixel "$x" $((BOARD_SIZE + 10)))" = 008000 ] && swatch=$x
    done
    [ "$(pixel 100 $((BOARD_SIZE + 10)))" != "$below" ] && [ -n "$swatch" ]
}
poll_shot status_line
[ "$(pixel 100 $((BOARD_SIZE + 10)))" != "$below" ] || fail "no status line below the board"
[ -n "$swatch" ] || fail "no green swatch of player 1 in the status line"
keys alt+z s
status_gone() { [ "$(pixel 100 $((BOARD_SIZE + 10)))" = "$below" ]; }
poll_shot status_gone
[ "$(pixel 100 $((BOARD_SIZE + 10)))" = "$below" ] || fail "the status line stayed"

# --- the hint: the master's first move in the standard opening of two ---
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
keys alt+n 2
keys ctrl+n
read -r _ _ FX FY TX TY < <("$SELFPLAY" --board square --players 2 --level 1=3 --level 3=3 \
    --max-moves 1 | head -1)
[ -n "$TY" ] || fail "gubra-selfplay gave no move"
keys ctrl+h
# A yellow ring in a black one around the start and the end: the ring's
# radius is 18 at cell size 48.
ringed() {
    local cx=$(( ($1 - 1) * CELL + CELL / 2 )) cy=$(( ($2 - 1) * CELL + CELL / 2 ))
    [ "$(pixel $((cx + 16)) "$cy")" = FFFF00 ] && [ "$(pixel $((cx + 18)) "$cy")" = 000000 ]
}
hinted() { ringed "$FX" "$FY" && ringed "$TX" "$TY"; }
poll_shot hinted
ringed "$FX" "$FY" || fail "no hint ring on the start ($FX, $FY)"
ringed "$TX" "$TY" || fail "no hint ring on the end ($TX, $TY)"
# The hinted move made: the rings go.
click_cell "$FX" "$FY"
click_cell "$TX" "$TY"
wait_pixel $(( (TX - 1) * CELL + CELL / 2 )) $(( (TY - 1) * CELL + CELL / 2 )) 008000 "the hinted move"
hint_gone() { ! ringed "$FX" "$FY"; }
poll_shot hint_gone
ringed "$FX" "$FY" && fail "the hint stayed after the move"

# --- the results: four computers play to the end ---
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
keys alt+z k
keys alt+n 4
for seat in 1 2 3 4; do
    keys alt+n p "$seat"
    xdotool key Escape Escape
done
keys ctrl+n
# Every place is announced in a box; the results come after the last one.
# Each box answered is waited out, so that the next Return finds the next.
for _ in $(seq 400); do
    xdotool search --onlyvisible --name "^Výsledky\$" >/dev/null 2>&1 && break
    box=$(top_window)
    if [ "$(xdotool getwindowname "$box" 2>/dev/null)" = Informace ]; then
        keys Return
        for _ in $(seq "$TRIES"); do [ "$(top_window)" != "$box" ] && break; sleep 0.05; done
    fi
    sleep 0.1
done
wait_window "Výsledky"
wait_title "Gubra - Preview"
final() { [ "$(changed_cells "$WORK/preview.png" "$WORK/shot.png")" -gt 200 ]; }
poll_shot final
cp "$WORK/shot.png" "$WORK/final.png"
[ "$(changed_cells "$WORK/preview.png" "$WORK/final.png")" -gt 200 ] ||
    fail "the preview came back instead of the final position"
# Closing the results brings back the preview.
xdotool search --onlyvisible --name "^Výsledky\$" | head -1 | xargs -I{} xdotool windowfocus --sync {}
xdotool key Escape
wait_window "Výsledky" gone
wait_changed_cells "$WORK/preview.png" 0 "no preview after the results"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
