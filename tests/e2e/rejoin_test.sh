#!/usr/bin/env bash
# Windows join gubra-server (from the menu of a window already showing its
# start picture, or with --join), leave and join again from the menu, are
# killed and join again, with animation and the status line on and off and
# the other player arriving at once or up to three seconds later. After each step the window's board must be exactly
# the host's game as the picture library draws it (gubra-selfplay's picture
# of the host's --save file): never the start picture, never part of a game.
source "$(dirname "$0")/lib.sh" "$1"

SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT
CELL=32

# The host's game as the picture library draws it, at the window's cell size.
host_picture() {
    local moves
    moves=$(grep -c '^[0-9]' "$WORK/host.gubra" || true)
    "$BUILD/gubra-selfplay" --board square --players 2 --moves "$WORK/host.gubra" \
        --max-moves "$moves" --png "$WORK/host.png" --cell $CELL >/dev/null ||
        fail "no picture of the host's game"
}

board_is_host_game() {
    host_picture
    board_matches "$MAIN" "$WORK/host.png" "$1"
}

# Waits until the joined game has come: the title names the player to move.
wait_joined() {
    for _ in $(seq "$TRIES"); do
        case "$(xdotool getwindowname "$MAIN" 2>/dev/null)" in *"na tahu"*) break ;; esac
        sleep 0.05
    done
    case "$(xdotool getwindowname "$MAIN" 2>/dev/null)" in
    *"na tahu"*) ;;
    *) fail "the joined window names nobody to move" ;;
    esac
}

# Starts the window joined to the host.
join_window() {
    TITLE="^Gubra - Preview" GUBRA_CODE=$CODE start_game --join "127.0.0.1:$PORT"
    wait_joined
}

# Joins from the menu of the running window, as a person would; the dialog
# proposes the last host, so only a first join types it in.
join_from_menu() {
    keys alt+h s
    wait_window "Připojit se k síťové hře"
    if [ "${1:-}" = type ]; then
        type_text "127.0.0.1"
        xdotool key Tab ctrl+a
        xdotool type --delay 20 "$PORT"
        xdotool key Tab ctrl+a
        xdotool type --delay 20 "$CODE"
    fi
    keys Return
    wait_window "Připojit se k síťové hře" gone
    wait_joined
}

start_x 1024
round=0
for variation in "0 0 0" "1 1 1" "0 1 3" "1 0 2"; do
    read -r animation status delay <<<"$variation"
    round=$((round + 1))
    write_settings '[game]\nplayers=2\n[view]\nanimation=%s\nstatusLine=%s\n' \
        "$([ "$animation" = 1 ] && echo true || echo false)" \
        "$([ "$status" = 1 ] && echo true || echo false)"
    rm -f "$WORK/host.gubra"
    "$BUILD/gubra-server" --board square --players 2 --remote 1 --remote 3 --port 0 \
        --listen 127.0.0.1 --save "$WORK/host.gubra" >"$WORK/server.out" 2>"$WORK/server.err" &
    SERVER_PID=$!
    for _ in $(seq 200); do [ "$(wc -l <"$WORK/server.out")" -ge 2 ] && break; sleep 0.05; done
    PORT=$(sed -n 's/^listening //p' "$WORK/server.out")
    CODE=$(sed -n 's/^code //p' "$WORK/server.out")
    [ -n "$PORT" ] && [ -n "$CODE" ] || fail "gubra-server did not start"

    # The window joins, the other player some seconds later: on odd rounds
    # from the menu of a window that shows its start picture first.
    if [ $((round % 2)) = 1 ]; then
        TITLE="^Gubra - Preview" start_game
        wait_pixel 2 2 200000 "the start picture"
        join_from_menu type
    else
        join_window
    fi
    board_is_host_game "round $round, joined"
    sleep "$delay"
    exec 3<>"/dev/tcp/127.0.0.1/$PORT"
    echo "hello gubra 1 $CODE ADAM" >&3
    until_line ready
    until_line "turn 1"
    board_is_host_game "round $round, the other joined"

    # A move each, then the window is killed and joins again.
    cp "$WORK/shot.png" "$WORK/start.png"
    two_moves_by_mouse_and_line
    board_is_host_game "round $round, two moves"

    # He leaves and joins again from the menu: the start picture between.
    keys ctrl+u
    wait_window "Potvrzení"
    keys Return
    wait_window "Potvrzení" gone
    until_line "left 1"
    join_from_menu
    until_line "joined 1"
    board_is_host_game "round $round, joined again"

    kill -9 "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
    until_line "left 1"
    join_window
    until_line "joined 1"
    board_is_host_game "round $round, rejoined"

    exec 3<&-
    kill "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
done
# A hosting window and a window joined to it: the host ends the game and
# starts the next; both boards show each game as it is, from its first
# position on.
start_x 1100 700
# The windows are moved side by side once shown; the chat, placed beside the
# host's window before that, would stand over the other's board (the chat
# has a test of its own).
write_settings '[game]\nplayers=2\n[view]\nchat=false\n'
TITLE="^Gubra - Preview" GUBRA_CODE=ABCDE-FGHJK start_game --host --remote 3 --port 0 \
    --listen 127.0.0.1
HOST_MAIN=$MAIN
for _ in $(seq 200); do grep -q '^code ' "$WORK/game.log" && break; sleep 0.05; done
PORT=$(sed -n 's/^listening //p' "$WORK/game.log")
[ -n "$PORT" ] || fail "the window did not host"
wait_window "Založit síťovou hru"
keys Escape
wait_window "Založit síťovou hru" gone
xdotool windowmove --sync "$HOST_MAIN" 0 0
"$GAME" --join "127.0.0.1:$PORT" --code abcde-fghjk --name ADAM >"$WORK/joined.log" 2>&1 &
JOINED_PID=$!
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; kill "$JOINED_PID" 2>/dev/null; cleanup' EXIT
JOINED=$(window_of "$JOINED_PID" "^Gubra - Preview")
xdotool windowmove --sync "$JOINED" 560 0

picture_of 2
board_matches "$HOST_MAIN" "$WORK/game.png" "hosting, first game"
board_matches "$JOINED" "$WORK/game.png" "joined, first game"
board_matches "$HOST_MAIN" "$WORK/game.png" "hosting, first game"
click_cell 5 1
click_cell 6 1
picture_of 2 "5 1 6 1"
board_matches "$JOINED" "$WORK/game.png" "joined, the host's move"
board_matches "$HOST_MAIN" "$WORK/game.png" "hosting, its own move"

# The host ends the game and starts the next with the same seats.
keys ctrl+u
wait_window "Potvrzení"
keys Return
wait_window "Potvrzení" gone
keys ctrl+n
picture_of 2
board_matches "$HOST_MAIN" "$WORK/game.png" "hosting, the next game"
board_matches "$JOINED" "$WORK/game.png" "joined, the next game"
board_matches "$HOST_MAIN" "$WORK/game.png" "hosting, the next game"
select_cell 5 1
click_cell 6 1
picture_of 2 "5 1 6 1"
board_matches "$JOINED" "$WORK/game.png" "joined, the host's move in the next game"
board_matches "$HOST_MAIN" "$WORK/game.png" "hosting, its move in the next game"
echo "rejoin: passed"
