#!/usr/bin/env bash
# A window and three browsers at one star table of gubra-server --lobby, as
# people meet it: a desktop browser in Czech opens the table, the window (in
# Czech) joins it by its code, a phone in English (390×844, touch) takes the
# third seat from the list and a browser in English watches. Moves by click
# in the window and the desktop, by tap on the phone, each seen on every
# screen; the chat from a browser and from the window seen everywhere; the
# phone offline while the server restarts with its tables, and the game
# whole on every screen after everybody came back, then going on. The
# browsers are web/test/mixed_test.mjs's, which says when the window is
# wanted; every screen is checked by its pixels.
source "$(dirname "$0")/lib.sh" "$1"
WEB=$(cd "$(dirname "$0")/../../web" && pwd)

SERVER_PID=""
NODE_PID=""
trap '[ -n "$NODE_PID" ] && kill "$NODE_PID" 2>/dev/null;
      [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT

start_x 1024
window_manager
mkdir -p "$WORK/tables"
# The server on port $1 (0: any), its tables kept in $WORK/tables.
start_server() {
    : >"$WORK/server.out"
    "$BUILD/gubra-server" --lobby --port "$1" --listen 127.0.0.1 --data "$WORK/tables" \
        >"$WORK/server.out" 2>>"$WORK/server.err" &
    SERVER_PID=$!
    for _ in $(seq "$TRIES"); do [ -s "$WORK/server.out" ] && break; sleep 0.05; done
    PORT=$(sed -n 's/^listening //p' "$WORK/server.out")
    [ -n "$PORT" ] || fail "gubra-server did not start"
}
start_server 0

coproc BROWSERS { cd "$WEB" && exec node test/mixed_test.mjs "http://127.0.0.1:$PORT/" 2>"$WORK/browsers.err"; }
# Bash forgets a coprocess's id once it ends: kept here.
NODE_PID=$BROWSERS_PID
browsers_failed() {
    sed 's/^/browsers: /' "$WORK/browsers.err" >&2
    tail -n 15 "$WORK/server.err" | sed 's/^/server: /' >&2
    fail "$1"
}
answer() { echo ok >&"${BROWSERS[1]}"; }

# The board stands under the window's menu bar, and the window wherever
# its chat left it room: it is found and measured again before every look
# and click.
measure_board() {
    TITLE="^Gubra - Preview" find_main
    client_geometry "$MAIN"
    # Under the menu bar, measured at the first look; a note shown under the
    # board later makes the window taller and moves the board nothing.
    [ -n "${MENU:-}" ] || MENU=$((HEIGHT - WIDTH))
    BOARD_X=$X
    BOARD_Y=$((Y + MENU))
}

# The window's star cell (x, y) shows colour RRGGBB.
star_shows() {
    star_xy "$1" "$2"
    [ "$(pixel "$STAR_X" "$STAR_Y")" = "$3" ]
}
window_sees() { # x y RRGGBB …
    local args=("$@")
    all_shown() {
        local i
        for ((i = 0; i < ${#args[@]}; i += 3)); do
            star_shows "${args[i]}" "${args[i + 1]}" "${args[i + 2]}" || return 1
        done
    }
    measure_board
    poll_shot all_shown
    local i
    for ((i = 0; i < ${#args[@]}; i += 3)); do
        star_shows "${args[i]}" "${args[i + 1]}" "${args[i + 2]}" ||
            fail "the window's cell (${args[i]}, ${args[i + 1]}) shows $(pixel "$STAR_X" "$STAR_Y"), not ${args[i + 2]}"
    done
}

count_green() {
    local chat
    chat=$(window_of "$GAME_PID" "^Chat\$")
    client_geometry "$chat"
    shot
    "$PROBE" count "$WORK/shot.png" "$X" "$Y" "$WIDTH" "$HEIGHT" 008000
}

for _ in $(seq 40); do
    IFS= read -r -t 120 -u "${BROWSERS[0]}" line || browsers_failed "the browsers stopped"
    echo "$line"
    set -- $line
    case "$2" in
    join)
        TITLE="^Gubra - Preview" GUBRA_CODE=$3 start_game --join "127.0.0.1:$PORT" --name Eva
        answer
        ;;
    move) # the window's move by its mouse, once its turn has come
        for _ in $(seq "$TRIES"); do
            case "$(xdotool getwindowname "$MAIN" 2>/dev/null)" in *"na tahu EVA"*) break ;; esac
            sleep 0.05
        done
        window_sees "$3" "$4" FF0000
        measure_board
        star_xy "$3" "$4"
        click "$STAR_X" "$STAR_Y"
        star_xy "$5" "$6"
        click "$STAR_X" "$STAR_Y"
        window_sees "$5" "$6" FF0000 "$3" "$4" 808080
        answer
        ;;
    sees)
        window_sees "$3" "$4" "$5"
        answer
        ;;
    heard) # the desktop's line in its seat's colour in the window's chat
        green=0
        for _ in $(seq "$TRIES"); do
            green=$(count_green)
            [ "$green" -gt 0 ] && break
            sleep 0.05
        done
        [ "$green" -gt 0 ] || fail "the desktop's line is not in the window's chat"
        answer
        ;;
    say)
        chat=$(window_of "$GAME_PID" "^Chat\$")
        xdotool windowactivate --sync "$chat" 2>/dev/null || true
        xdotool type --delay 30 "$3"
        xdotool key Return
        answer
        ;;
    restart)
        kill -TERM "$SERVER_PID"
        wait "$SERVER_PID" || true
        start_server "$PORT"
        answer
        ;;
    whole) # the window came back by itself to the game as it stood
        window_sees 7 12 008000 4 9 FF0000 10 9 FFFF00 7 13 808080 3 9 808080 11 9 808080
        answer
        ;;
    done)
        wait "$NODE_PID" || browsers_failed "the browsers failed"
        NODE_PID=""
        echo "mixed: passed"
        exit 0
        ;;
    *) browsers_failed "a line of no meaning: $line" ;;
    esac
done
fail "the browsers never finished"
