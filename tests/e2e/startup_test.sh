#!/usr/bin/env bash
# The real game starts with its title and the preview picture, asks before
# quitting, and ends cleanly on "OK".
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
start_game
CELL=32
[ "$(xdotool getwindowname "$MAIN")" = "Gubra - Preview" ] || fail "title"
[ "$BOARD_SIZE" -eq 512 ] || fail "client width $BOARD_SIZE at a 1024-pixel screen"

# The window may stand a moment before its first picture.
preview() {
    [ "$(pixel 2 2)" = 200000 ] && [ "$(pixel 256 320)" = FFFFFF ] && [ "$(pixel 256 20)" = 000000 ]
}
poll_shot preview
expect_pixel 2 2 200000 "preview background"
expect_pixel 256 320 FFFFFF "pawn body"
expect_pixel 256 20 000000 "pawn outline"
cp "$WORK/shot.png" "$WORK/preview.png"

keys ctrl+k
wait_window "Potvrzení"
keys Escape
wait_window "Potvrzení" gone
# The game paints the place where the box stood only once it has read the
# answer: a game that closed instead leaves it unpainted.
wait_changed_cells "$WORK/preview.png" 0 "the preview after Storno"
game_running || fail "Storno closed the game"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "startup: passed"
