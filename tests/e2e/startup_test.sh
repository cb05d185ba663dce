#!/usr/bin/env bash
# The real game starts with its title and the preview picture, asks before
# quitting, and ends cleanly on "OK".
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
start_game
[ "$(xdotool getwindowname "$MAIN")" = "Gubra - Preview" ] || fail "title"
[ "$BOARD_SIZE" -eq 512 ] || fail "client width $BOARD_SIZE at a 1024-pixel screen"

shot
expect_pixel 2 2 200000 "preview background"
expect_pixel 256 320 FFFFFF "pawn body"
expect_pixel 256 20 000000 "pawn outline"

keys ctrl+k
wait_window "Potvrzení"
keys Escape
wait_window "Potvrzení" gone
game_running || fail "Storno closed the game"

keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "startup: passed"
