#!/usr/bin/env bash
# The move list beside the fixed window, with a saved game opened at start:
# the list stands beside the game's window, Alt+← shows the boards before
# one by one and a click on the board meanwhile does nothing, Alt+→ comes
# back, and the game goes on from its own position, the list following.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
write_settings '[game]\nboard=square\nplayers=2\n[view]\nmoveList=true\n'
moves=("5 1 6 1" "12 16 11 16" "6 1 7 1" "11 16 10 16")
{ printf 'board square\nplayers 2\n'; printf '%s\n' "${moves[@]}"; } >"$WORK/four.gubra"
TITLE='^Gubra - Preview' start_game "$WORK/four.gubra"
CELL=32
wait_title "Gubra - Preview – na tahu HRÁČ1"
wait_window "Seznam tahů"
list=$(xdotool search --onlyvisible --name '^Seznam tahů$' | head -1)
wait_beside_main "$list" "the move list"
picture_of 2 "${moves[@]}"
board_matches "$MAIN" "$WORK/game.png" "the saved game opened"

# Back one move at a time, each board as it stood.
main_keys() {
    xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
    xdotool key --delay 30 "$@"
}
for k in 3 2 1; do
    main_keys alt+Left
    picture_of 2 "${moves[@]:0:k}"
    board_matches "$MAIN" "$WORK/game.png" "the board after move $k"
done
# A click meanwhile moves nothing: the board is still the one after move 1.
click_cell 7 1
click_cell 8 1
board_matches "$MAIN" "$WORK/game.png" "the board after move 1, clicked"
for _ in 1 2 3; do main_keys alt+Right; done
picture_of 2 "${moves[@]}"
board_matches "$MAIN" "$WORK/game.png" "the game's own position again"

# The game goes on; the list and the board with it.
click_cell 7 1
wait_pixel $((6 * CELL + 1)) 1 00FFFF "selection frame on (7, 1)"
click_cell 8 1
wait_title "Gubra - Preview – na tahu HRÁČ3"
picture_of 2 "${moves[@]}" "7 1 8 1"
board_matches "$MAIN" "$WORK/game.png" "the move made after the list was gone through"
main_keys alt+Left
picture_of 2 "${moves[@]}"
board_matches "$MAIN" "$WORK/game.png" "the board before the new move"
main_keys alt+Right
picture_of 2 "${moves[@]}" "7 1 8 1"
board_matches "$MAIN" "$WORK/game.png" "the new move again"
quit_game
