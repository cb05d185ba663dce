#!/usr/bin/env bash
# The game in progress survives a kill: two moves each against the
# computer (sounds on, no sound device: silence, and nothing said about it),
# the game killed with SIGKILL, and `gubra --continue` shows every
# move kept, with the person to move; a game ended leaves nothing to
# continue, and --continue then says so.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1024
# With sounds on: a machine without a sound device plays silently.
write_settings '[game]\nboard=square\nplayers=2\n[computer]\nplayer3=true\n[view]\nsounds=true\n'
kept="$XDG_DATA_HOME/gubra/autosave.gubra"
start_game
keys ctrl+n
TITLE='^Gubra - Preview' find_main
CELL=32
wait_start 2
# Moves kept in the file: its lines of four numbers.
kept_moves() { grep -cE '^[0-9]+ [0-9]+ [0-9]+ [0-9]+$' "$kept" 2>/dev/null || true; }
wait_moves() {
    for _ in $(seq "$TRIES"); do [ "$(kept_moves)" -ge "$1" ] && return 0; sleep 0.05; done
    fail "$(kept_moves) moves kept, expected $1"
}
click_cell 3 4
wait_pixel $((2 * CELL + 1)) $((3 * CELL + 1)) 00FFFF "selection frame on (3, 4)"
click_cell 4 5
wait_moves 2
wait_title "Gubra - Preview – na tahu HRÁČ1"
click_cell 2 5
wait_pixel $((CELL + 1)) $((4 * CELL + 1)) 00FFFF "selection frame on (2, 5)"
click_cell 3 6
wait_moves 4
kill -KILL "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""
grep -qi 'alsa\|sound' "$WORK/game.log" && fail "the game spoke of sound: $(cat "$WORK/game.log")"
mapfile -t moves < <(grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+$' "$kept")
[ "${#moves[@]}" -eq 4 ] || fail "kept ${#moves[@]} moves: $(cat "$kept")"

# --continue: the same four moves on the board, the person to move.
TITLE='^Gubra - Preview' start_game --continue
wait_title "Gubra - Preview – na tahu HRÁČ1"
picture_of 2 "${moves[@]}"
board_matches "$MAIN" "$WORK/game.png" "the game continued after a kill"
# Ended: nothing kept, and nothing to continue.
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_title "Gubra - Preview"
[ -e "$kept" ] && fail "an ended game is still kept"
quit_game
status=0
"$GAME" --continue >"$WORK/none.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--continue without a kept game: status $status"
grep -qx 'gubra: žádná rozehraná hra není uložena' "$WORK/none.log" ||
    fail "--continue without a kept game said: $(cat "$WORK/none.log")"
