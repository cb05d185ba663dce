#!/usr/bin/env bash
# Three windows at a gubra-server of tables, as people use them: one starts
# with --server and opens a public table from "Hrát na serveru…", another
# finds it listed and takes the free seat, a third watches it. After every
# move each board must be the game as the picture library draws it; the
# watcher's clicks change nothing; a line said in one window's chat shows in
# the others' in the speaker's colour. Both resign and press "Odveta": the
# table starts again one seat on, for the watcher too.
source "$(dirname "$0")/lib.sh" "$1"

SERVER_PID=""
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done;
      [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT
CELL=32
# Seat 1's colour in a game of two: the swatch of its lines in the chat.
GREEN=008000

# Wide enough for three windows side by side, each with its chat beside it.
start_x 2400 800
window_manager
write_settings '[game]\nplayers=2\n'
"$BUILD/gubra-server" --lobby --port 0 --listen 127.0.0.1 >"$WORK/server.out" \
    2>"$WORK/server.err" &
SERVER_PID=$!
for _ in $(seq "$TRIES"); do [ -s "$WORK/server.out" ] && break; sleep 0.05; done
PORT=$(sed -n 's/^listening //p' "$WORK/server.out")
[ -n "$PORT" ] || fail "gubra-server did not start"
WHERE="127.0.0.1:$PORT"

# Keys to the window of process $1 titled $2 (a pattern).
keys_to() {
    local w
    w=$(window_of "$1" "$2")
    xdotool windowactivate --sync "$w" 2>/dev/null || true
    xdotool key --delay 30 "${@:3}"
}

# A key to a window that has just appeared may come before the toolkit has
# taken the focus, and be lost: sends keys $3… to the window of process $1
# titled $2 until the command in CHECK says they took effect (each look
# bounded, at most three sendings).
keys_until() {
    local pid=$1 title=$2
    shift 2
    for _ in 1 2 3; do
        keys_to "$pid" "$title" "$@"
        for _ in $(seq "$TRIES"); do
            eval "$CHECK" && return 0
            sleep 0.05
        done
    done
    fail "keys $* to '$title' did nothing"
}

# Whether the window of process $1 titled $2 is there.
shown() { xdotool search --all --onlyvisible --pid "$1" --name "$2" >/dev/null 2>&1; }

# Whether the window $1 looks other than in $WORK/before.png.
looks_changed() {
    client_geometry "$1"
    shot
    local size=$((WIDTH < HEIGHT ? WIDTH : HEIGHT))
    [ "$("$PROBE" diff "$WORK/before.png" "$WORK/shot.png" "$X" "$Y" "$size" "$size")" != 0 ]
}

# Whether main window $1 shows a game: its title names the player to move.
playing() { case "$(xdotool getwindowname "$1" 2>/dev/null)" in *"na tahu"*) return 0 ;; esac; return 1; }

# Starts a window at the server, moved to x = $1 with its server's dialog
# beside it, its tables listed; sets PID and MAIN.
start_at_server() {
    "$GAME" --server "$WHERE" >"$WORK/game-$1.log" 2>&1 &
    PID=$!
    PIDS+=("$PID")
    MAIN=$(window_of "$PID" "^Gubra - Preview")
    xdotool windowmove --sync "$MAIN" "$1" 0
    # The dialog, placed beside the window where it first stood, follows it
    # there; the chat then has to find room under it.
    xdotool windowmove --sync "$(window_of "$PID" "^Hrát na serveru – $WHERE\$")" "$(($1 + 520))" 0
}

# The chat of process $1 stands beside its main window $2, clear of it and
# of the server's dialog still open there.
chat_clear() {
    local chat
    chat=$(window_of "$1" "^Chat\$")
    wait_apart "$chat" "$(window_of "$1" "^Hrát na serveru")" "the chat and the server's dialog"
    wait_apart "$chat" "$2" "the chat and the board"
}

# Ada opens a public table of two.
start_at_server 0
ADA_PID=$PID ADA=$MAIN
CHECK='shown "$ADA_PID" "^Založit stůl\$"' keys_until "$ADA_PID" "^Hrát na serveru" alt+z
TABLE=$(window_of "$ADA_PID" "^Založit stůl\$")
xdotool windowactivate --sync "$TABLE" 2>/dev/null || true
shot
cp "$WORK/shot.png" "$WORK/before.png"
CHECK='looks_changed "$TABLE"' keys_until "$ADA_PID" "^Založit stůl\$" alt+v
CHECK='! shown "$ADA_PID" "^Založit stůl\$"' keys_until "$ADA_PID" "^Založit stůl\$" Return
for _ in $(seq "$TRIES"); do grep -q "opened by .*, public" "$WORK/server.err" && break; sleep 0.05; done
grep -q "opened by .*, public" "$WORK/server.err" || fail "no public table opened"
chat_clear "$ADA_PID" "$ADA"
CHECK='! shown "$ADA_PID" "^Hrát na serveru"' keys_until "$ADA_PID" "^Hrát na serveru" Escape
picture_of 2
board_matches "$ADA" "$WORK/game.png" "the opened table"

# Eva finds it listed (chosen already) and sits down.
start_at_server 800
EVA_PID=$PID EVA=$MAIN
CHECK='playing "$EVA"' keys_until "$EVA_PID" "^Hrát na serveru" alt+e
chat_clear "$EVA_PID" "$EVA"
CHECK='! shown "$EVA_PID" "^Hrát na serveru"' keys_until "$EVA_PID" "^Hrát na serveru" Escape

# Ivo watches it.
start_at_server 1600
IVO_PID=$PID IVO=$MAIN
CHECK='playing "$IVO"' keys_until "$IVO_PID" "^Hrát na serveru" alt+a
CHECK='! shown "$IVO_PID" "^Hrát na serveru"' keys_until "$IVO_PID" "^Hrát na serveru" Escape
for w in "$ADA" "$EVA" "$IVO"; do board_matches "$w" "$WORK/game.png" "the start at the table"; done

# Ada moves; then the watcher clicks a move of the other seat, which must
# change nothing; then Eva makes it.
board_matches "$ADA" "$WORK/game.png" "ada before her move"
click_cell 5 1
click_cell 6 1
picture_of 2 "5 1 6 1"
for w in "$ADA" "$EVA" "$IVO"; do board_matches "$w" "$WORK/game.png" "ada's move"; done
click_cell 12 16
click_cell 11 16
board_matches "$EVA" "$WORK/game.png" "eva before her move"
click_cell 12 16
click_cell 11 16
picture_of 2 "5 1 6 1" "12 16 11 16"
for w in "$EVA" "$ADA" "$IVO"; do board_matches "$w" "$WORK/game.png" "eva's move"; done

# Ada says a line: it reaches Eva's and Ivo's chat in Ada's colour (seat 1).
count_green() {
    client_geometry "$1"
    shot
    "$PROBE" count "$WORK/shot.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$GREEN"
}
for pid in "$EVA_PID" "$IVO_PID"; do
    [ "$(count_green "$(window_of "$pid" "^Chat\$")")" = 0 ] || fail "green in a chat before a line"
done
EVA_CHAT=$(window_of "$EVA_PID" "^Chat\$")
CHECK='[ "$(count_green "$EVA_CHAT")" -gt 0 ]' keys_until "$ADA_PID" "^Chat\$" A h o j Return
for pid in "$IVO_PID" "$ADA_PID"; do
    chat=$(window_of "$pid" "^Chat\$")
    green=0
    for _ in $(seq "$TRIES"); do
        green=$(count_green "$chat")
        [ "$green" -gt 0 ] && break
        sleep 0.05
    done
    [ "$green" -gt 0 ] || fail "ada's line is not in the chat of process $pid"
done
# The boards stay as they were.
for w in "$ADA" "$EVA" "$IVO"; do board_matches "$w" "$WORK/game.png" "after the chat"; done

# Both resign; "Odveta" below each player's chat, pressed by both, starts
# the table again one seat on: the boards show the start, and Eva, seat 1
# now, makes the first move where everybody sees it.
resign() { # process $1, main window $2, the move back $3…
    board_matches "$2" "$WORK/game.png" "before a resignation"
    click_cell "$3" "$4"
    click_cell "$5" "$6"
    wait_window "Potvrzení"
    keys_to "$1" "^Potvrzení\$" Return
    wait_window "Potvrzení" gone
}
resign "$ADA_PID" "$ADA" 6 1 5 1
picture_of 2 "5 1 6 1" "12 16 11 16" "6 1 5 1"
resign "$EVA_PID" "$EVA" 11 16 12 16
agrees() { grep -q "seat $1 agrees to a rematch" "$WORK/server.err"; }
CHECK='agrees 1' keys_until "$ADA_PID" "^Chat\$" Tab space
CHECK='agrees 3' keys_until "$EVA_PID" "^Chat\$" Tab space
picture_of 2
for w in "$ADA" "$EVA" "$IVO"; do board_matches "$w" "$WORK/game.png" "the rematch's start"; done
board_matches "$EVA" "$WORK/game.png" "eva before her first move"
click_cell 5 1
click_cell 6 1
picture_of 2 "5 1 6 1"
for w in "$EVA" "$ADA" "$IVO"; do board_matches "$w" "$WORK/game.png" "eva's first move"; done
echo "tables: passed"
