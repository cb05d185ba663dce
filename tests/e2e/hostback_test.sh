#!/usr/bin/env bash
# A hosting window and a window joined to it, each with its own data folder,
# under a window manager. The host is killed (SIGKILL) while the joined
# window waits and is taken up again with --continue: it hosts with the same
# code and tokens, and the joined window is back at its seat by itself. Then
# the joined window is killed and taken up again while the host is there:
# it is at its seat again with the host's game, never a copy of its own in
# which it moves the host's seats. With both gone, the joined game taken up
# again opens as a saved game and says so below the board. Every board must
# equal, pixel for pixel, the game as gubra-selfplay draws it.
source "$(dirname "$0")/lib.sh" "$1"

JOINED_PID=""
trap '[ -n "$JOINED_PID" ] && kill "$JOINED_PID" 2>/dev/null; cleanup' EXIT
CELL=32
start_x 1100 700
window_manager
# The chat would stand beside each window over the other's board; it has
# tests of its own.
write_settings '[game]\nplayers=2\n[view]\nchat=false\n'
JOINED_DATA="$WORK/joined-data"
mkdir -p "$JOINED_DATA"
kept="$XDG_DATA_HOME/gubra/autosave.gubra"
joined_kept="$JOINED_DATA/gubra/autosave.gubra"

# The hosting window, started with these arguments (a second window of the
# same title may stand already); the hosting dialog that opens with the
# game goes, as it would stand over the other window.
start_host() {
    "$GAME" "$@" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    HOST_MAIN=$(window_of "$GAME_PID" "^Gubra - Preview")
    MAIN=$HOST_MAIN
    wait_window "Založit síťovou hru"
    keys Escape
    wait_window "Založit síťovou hru" gone
    xdotool windowmove --sync "$HOST_MAIN" 0 0
}

# The joined window, with a data folder of its own.
start_joined() {
    XDG_DATA_HOME="$JOINED_DATA" "$GAME" "$@" >"$WORK/joined.log" 2>&1 &
    JOINED_PID=$!
    JOINED=$(window_of "$JOINED_PID" "^Gubra - Preview")
    xdotool windowmove --sync "$JOINED" 560 0
}

kill_hard() {
    kill -KILL "$1"
    wait "$1" 2>/dev/null || true
}

# The game after these moves, on the board of window $1.
shows() {
    local window=$1 what=$2
    shift 2
    picture_of 2 "$@"
    board_matches "$window" "$WORK/game.png" "$what"
}

# A move by mouse on the board of window $1 (shown as `shows` left it),
# once the window takes it: its selection frame shows.
move_on() {
    local window=$1 what=$2
    shift 2
    board_matches "$window" "$WORK/game.png" "$what, before the move"
    for _ in 1 2 3; do
        select_cell "$1" "$2"
        [ "$(pixel $((($1 - 1) * CELL + 1)) $((($2 - 1) * CELL + 1)))" = 00FFFF ] && break
    done
    expect_pixel $((($1 - 1) * CELL + 1)) $((($2 - 1) * CELL + 1)) 00FFFF \
        "$what: the selection frame on ($1, $2)"
    click_cell "$3" "$4"
}

# The side file's line of the code and of seat 3's token.
secrets() { grep -E '^(code|token 3) ' "$kept.host" 2>/dev/null || true; }

GUBRA_CODE=ABCDE-FGHJK start_host --host --remote 3 --port 0 --listen 127.0.0.1
PORT=$(sed -n 's/^listening //p' "$WORK/game.log")
[ -n "$PORT" ] || fail "the window did not host"
GUBRA_CODE=abcde-fghjk start_joined --join "127.0.0.1:$PORT" --name ADAM
shows "$HOST_MAIN" "hosting, the start"
shows "$JOINED" "joined, the start"
move_on "$HOST_MAIN" "hosting" 5 1 6 1
shows "$JOINED" "joined, the host's move" "5 1 6 1"
move_on "$JOINED" "joined" 12 16 11 16
shows "$HOST_MAIN" "hosting, the joined window's move" "5 1 6 1" "12 16 11 16"

# What brings the game back stands beside the kept game, for the user alone.
for _ in $(seq "$TRIES"); do [ "$(secrets | wc -l)" = 2 ] && break; sleep 0.05; done
[ "$(secrets | head -1)" = "code ABCDEFGHJK" ] || fail "kept beside the game: $(cat "$kept.host")"
[ "$(secrets | wc -l)" = 2 ] || fail "no token of seat 3 kept: $(cat "$kept.host")"
[ "$(stat -c %a "$kept.host")" = 600 ] || fail "the host's side file is $(stat -c %a "$kept.host")"
wait_file "$joined_kept.join" "joined side file"
[ "$(stat -c %a "$joined_kept.join")" = 600 ] || fail "the joined side file is not the user's alone"
before=$(secrets)

# The host is killed while the joined window waits, and taken up again.
kill_hard "$GAME_PID"
GAME_PID=""
start_host --continue
shows "$HOST_MAIN" "hosting again" "5 1 6 1" "12 16 11 16"
# It takes no move until seat 3 is taken: the joined window, back by itself.
move_on "$HOST_MAIN" "hosting again" 6 1 7 1
shows "$JOINED" "joined, back by itself" "5 1 6 1" "12 16 11 16" "6 1 7 1"
[ "$(secrets)" = "$before" ] || fail "hosted again under other secrets: $(secrets)"
[ "$(stat -c %a "$kept.host")" = 600 ] || fail "the host's side file is no longer the user's alone"
move_on "$JOINED" "joined, back by itself" 11 16 10 16
shows "$HOST_MAIN" "hosting, the move after the return" "5 1 6 1" "12 16 11 16" "6 1 7 1" \
    "11 16 10 16"

# The joined window is killed; the host moves meanwhile, and the joined
# window taken up again shows the host's game, not the one it kept.
kill_hard "$JOINED_PID"
JOINED_PID=""
move_on "$HOST_MAIN" "hosting, the joined window gone" 7 1 8 1
start_joined --continue
shows "$JOINED" "joined, taken up again" "5 1 6 1" "12 16 11 16" "6 1 7 1" "11 16 10 16" \
    "7 1 8 1"
move_on "$JOINED" "joined, taken up again" 10 16 9 16
moves=("5 1 6 1" "12 16 11 16" "6 1 7 1" "11 16 10 16" "7 1 8 1" "10 16 9 16")
shows "$HOST_MAIN" "hosting, the move of the joined window taken up again" "${moves[@]}"
[ "$(secrets)" = "$before" ] || fail "seat 3 taken without its token: $(secrets)"
# The host's piece is not the joined window's to move: a click on it selects
# nothing (the credits box shows that the click was read before it).
shows "$JOINED" "joined, the host to move" "${moves[@]}"
click_cell 8 1
HOST_PID=$GAME_PID
GAME_PID=$JOINED_PID
MAIN=$JOINED
keys F2
wait_box
keys Return
wait_box gone
GAME_PID=$HOST_PID
MAIN=$HOST_MAIN
board_matches "$JOINED" "$WORK/game.png" "joined, a click on the host's piece"
move_on "$HOST_MAIN" "hosting" 8 1 9 1
moves+=("8 1 9 1")
shows "$JOINED" "joined, the host's move" "${moves[@]}"

# Both killed: the joined game taken up again finds no host, opens as a
# saved game whose every seat is played here, and says so below the board.
kill_hard "$JOINED_PID"
JOINED_PID=""
kill_hard "$GAME_PID"
GAME_PID=""
start_joined --continue
shows "$JOINED" "joined, without its host" "${moves[@]}"
# Text under the board: pixels other than the note line's background.
note_shown() {
    local y span
    for y in 6 9 12 15; do
        span=$("$PROBE" span "$WORK/shot.png" "$((BOARD_X + 6))" "$((BOARD_Y + 16 * CELL + y))" 1 0 300 \
            "$(pixel 1 $((16 * CELL + 1)))")
        [ "${span%% *}" -ge 0 ] && return 0
    done
    return 1
}
poll_shot note_shown
note_shown || fail "nothing said below the board of the game without its host"
move_on "$JOINED" "joined, without its host" 9 16 8 16
moves+=("9 16 8 16")
# Now the game of this computer alone: seat 1 moves here too.
shows "$JOINED" "a saved game" "${moves[@]}"
move_on "$JOINED" "a saved game" 9 1 10 1
moves+=("9 1 10 1")
shows "$JOINED" "a saved game, seat 1 moved here" "${moves[@]}"
[ -e "$joined_kept.join" ] && fail "a game of this computer keeps a host to join"
echo "hostback: passed"
