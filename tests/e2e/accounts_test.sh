#!/usr/bin/env bash
# An account at a gubra-server that keeps its store in SQLite, as a player
# meets it: the window registers in the server dialog's tab "Účet" and opens
# a rated public table; another player (an account too, on a line of his
# own) takes the other seat. After a move each he resigns, and she resigns
# too (her move back, confirmed): the window's note line says the game is
# archived under the ID the server told, with both new ratings as the
# server told them. The window quits, the server restarts from its store,
# and the window started again is logged in by its kept session alone (no
# password asked), its new rating in its profile; the settings file keeps
# the token, readable by the user alone, and no password is in any file of
# the window's or the server's, nor in the server's log.
source "$(dirname "$0")/lib.sh" "$1"

SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT
CELL=32
NAME=Eva
PASSWORD=tajne-heslo-42
OTHER_PASSWORD=jine-heslo-43

start_x 1280 800
window_manager
write_settings '[game]\nplayers=2\n'
mkdir -p "$WORK/store"
# The server on port $1 (0: any), its store in $WORK/store.
start_server() {
    : >"$WORK/server.out"
    "$BUILD/gubra-server" --lobby --port "$1" --listen 127.0.0.1 --data "$WORK/store" \
        >"$WORK/server.out" 2>>"$WORK/server.err" &
    SERVER_PID=$!
    for _ in $(seq "$TRIES"); do [ -s "$WORK/server.out" ] && break; sleep 0.05; done
    PORT=$(sed -n 's/^listening //p' "$WORK/server.out")
    [ -n "$PORT" ] || fail "gubra-server did not start: $(cat "$WORK/server.err")"
}
start_server 0
WHERE="127.0.0.1:$PORT"
DIALOG_TITLE="^Hrát na serveru – $WHERE\$"

# Whether the text $2 (one line, or wrapped at width $3 to $4 lines as the
# note line wraps it) is drawn in window $1 as the game's labels draw it.
drawn_in() {
    client_geometry "$1"
    shot
    local at
    at=$("$PROBE" locate "$WORK/shot.png" "$WORK/text.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
    [ "$at" != "-1 -1" ]
}
# Waits until window $1 shows the text $2 (see drawn_in for $3 and $4).
wait_text() {
    "$PROBE" text "$WORK/text.png" "${3:-0}" "${4:-0}" "$2" || fail "the probe cannot draw '$2'"
    for _ in $(seq "$TRIES"); do
        drawn_in "$1" && return 0
        sleep 0.05
    done
    fail "no '$2' in the window"
}

# Keys to the server's dialog, each bounded: a key to a window that has
# just appeared may come before it takes the focus, so they are sent again
# (at most three times) until the text $1 shows in it.
dialog_keys_until() {
    local text=$1 dialog
    shift
    "$PROBE" text "$WORK/text.png" 0 0 "$text" || fail "the probe cannot draw '$text'"
    dialog=$(window_of "$GAME_PID" "$DIALOG_TITLE")
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$dialog" 2>/dev/null || true
        xdotool key --delay 30 "$@"
        for _ in $(seq "$TRIES"); do
            drawn_in "$dialog" && return 0
            sleep 0.05
        done
    done
    fail "keys $* to the server's dialog did not show '$text'"
}

# The account's tab in front, clicked as a person clicks it: a guest's as
# yet, or logged in as $1.
account_tab() {
    local state="Hrajete jako host." dialog at="-1 -1"
    [ -n "${1:-}" ] && state="Přihlášen jako $1."
    dialog=$(window_of "$GAME_PID" "$DIALOG_TITLE")
    "$PROBE" tab "$WORK/tab.png" "Účet" || fail "the probe cannot draw the tab"
    for _ in $(seq "$TRIES"); do
        client_geometry "$dialog"
        shot
        at=$("$PROBE" ink "$WORK/shot.png" "$WORK/tab.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
        [ "$at" != "-1 -1" ] && break
        sleep 0.05
    done
    [ "$at" != "-1 -1" ] || fail "no tab 'Účet' in the server's dialog"
    read -r tx ty <<<"$at"
    xdotool mousemove "$((tx + 4))" "$((ty + 4))" click 1
    wait_text "$dialog" "$state"
}

# The window at the server, its dialog open beside it.
at_server() {
    TITLE="^Gubra - Preview" start_game --server "$WHERE"
    xdotool windowmove --sync "$MAIN" 0 0
    xdotool windowmove --sync "$(window_of "$GAME_PID" "$DIALOG_TITLE")" 560 0
}
at_server

# Registering: the name, the password, "Registrovat".
account_tab
dialog_keys_until "Hrajete jako host." alt+t
xdotool type --delay 20 "$NAME"
xdotool key alt+l
xdotool type --delay 20 "$PASSWORD"
dialog_keys_until "Přihlášen jako $NAME." alt+g
grep -q "$PASSWORD" "$WORK/server.err" && fail "the server logged the password"

# A rated public table, from the tables' tab.
dialog=$(window_of "$GAME_PID" "$DIALOG_TITLE")
opening() { xdotool search --all --onlyvisible --pid "$GAME_PID" --name "^Založit stůl\$" >/dev/null 2>&1; }
for _ in 1 2 3 4 5 6; do
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    xdotool key ctrl+Tab alt+z
    for _ in $(seq 20); do opening && break 2; sleep 0.05; done
done
TABLE=$(window_of "$GAME_PID" "^Založit stůl\$")
xdotool windowactivate --sync "$TABLE" 2>/dev/null || true
# Each switch by its key, sent again (at most three times) until the
# dialog looks other than before it: a key to a dialog that has just
# appeared may come before it takes the focus.
switch() {
    local size
    client_geometry "$TABLE"
    size=$((WIDTH < HEIGHT ? WIDTH : HEIGHT))
    shot
    cp "$WORK/shot.png" "$WORK/before.png"
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$TABLE" 2>/dev/null || true
        xdotool key "$1"
        for _ in $(seq "$TRIES"); do
            shot
            [ "$("$PROBE" diff "$WORK/before.png" "$WORK/shot.png" "$X" "$Y" "$size" "$size")" != 0 ] &&
                return 0
            sleep 0.05
        done
    done
    fail "$1 changed nothing in the table's dialog"
}
switch alt+v
switch alt+n
xdotool key Return
for _ in $(seq "$TRIES"); do grep -q "opened by $NAME .*, public" "$WORK/server.err" && break; sleep 0.05; done
grep -q "opened by $NAME .*, public" "$WORK/server.err" || fail "no public table opened by $NAME: $(cat "$WORK/server.err")"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_window "Hrát na serveru – $WHERE" gone
picture_of 2
board_matches "$MAIN" "$WORK/game.png" "the opened table"

# Reads the other player's lines (fd 3) up to one that starts with $1,
# left in LINE and kept in TOLD; he answers the server's pings meanwhile,
# as any client does.
TOLD=""
told() {
    local line until=$((SECONDS + 120))
    for _ in $(seq 5000); do
        [ "$SECONDS" -lt "$until" ] || break
        IFS= read -r -t 30 -u 3 line || fail "no line '$1' for the other player; he was told: $TOLD"
        TOLD+="$line; "
        [ "$line" = ping ] && echo pong >&3
        case "$line" in "$1"*) LINE=$line; return 0 ;; esac
    done
    fail "no line '$1' for the other player; he was told: $TOLD"
}

# The other player registers on a line of his own and sits down.
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
echo "hello gubra 2 ADAM" >&3
told "lobby ADAM"
echo "register Adam $OTHER_PASSWORD" >&3
told "account Adam "
echo "list" >&3
told "table "
read -r _ CODE _ <<<"$LINE"
echo "join $CODE" >&3
told "welcome 3"
told "turn 1"

# A move each, then his move back: a resignation.
board_matches "$MAIN" "$WORK/game.png" "before the first move"
click_cell 5 1
click_cell 6 1
told "move 1"
[ "$LINE" = "move 1 5 1 6 1" ] || fail "the other saw '$LINE'"
told "turn 3"
echo "move 12 16 11 16" >&3
told "move 3"
picture_of 2 "5 1 6 1" "12 16 11 16"
board_matches "$MAIN" "$WORK/game.png" "his first move"
click_cell 6 1
click_cell 7 1
told "move 1"
[ "$LINE" = "move 1 6 1 7 1" ] || fail "the other saw '$LINE'"
told "turn 3"
echo "move 11 16 12 16" >&3
told "resign 3"
# He has resigned; she goes on alone, until she resigns too: her move back,
# confirmed.
picture_of 2 "5 1 6 1" "12 16 11 16" "6 1 7 1" "11 16 12 16"
board_matches "$MAIN" "$WORK/game.png" "his resignation"
click_cell 7 1
click_cell 6 1
wait_window "Potvrzení"
keys Return
told "resign 1"
# What the server tells of the game's end: each seat's ratings before and
# after, then the archive's ID.
declare -A BEFORE AFTER
for _ in $(seq 20); do
    told ""
    case "$LINE" in
    "rated "*)
        read -r _ seat before after <<<"$LINE"
        BEFORE[$seat]=$before AFTER[$seat]=$after
        ;;
    "archived "*) ID=${LINE#archived }; break ;;
    esac
done
[[ "${ID:-}" =~ ^[1-9][0-9]*$ ]] || fail "no archived line for the other player: $TOLD"
if [ -z "${AFTER[1]:-}" ] || [ -z "${AFTER[3]:-}" ]; then fail "no rated line for both seats: $TOLD"; fi
# A rating as a player is shown it: with "?" while its deviation is over 110.
shown() { local r=${1%/*} d=${1#*/}; [ "$d" -gt 110 ] && echo "$r?" || echo "$r"; }
[ "$(shown "${AFTER[1]}")" != "$(shown "${BEFORE[1]}")" ] || fail "the winner's rating stayed ${AFTER[1]}"
NOTE="Hra je uložena v archivu serveru pod číslem $ID. Nová hodnocení: $NAME $(shown "${BEFORE[1]}") → $(shown "${AFTER[1]}"), Adam $(shown "${BEFORE[3]}") → $(shown "${AFTER[3]}")."

# The end of the game is said in boxes first; the note comes after them.
client_geometry "$MAIN"
BOARD_WIDTH=$WIDTH
"$PROBE" text "$WORK/text.png" "$BOARD_WIDTH" 2 "$NOTE" || fail "the probe cannot draw the note"
for _ in $(seq 10); do
    drawn_in "$MAIN" && break
    if [ "$(top_window)" != "$MAIN" ]; then keys Return; fi
    for _ in $(seq 20); do
        drawn_in "$MAIN" && break 2
        [ "$(top_window)" != "$MAIN" ] && break
        sleep 0.05
    done
done
wait_text "$MAIN" "$NOTE" "$BOARD_WIDTH" 2
echo "bye" >&3
exec 3>&-

# Quit; the server goes down and comes up again from its store.
keys ctrl+k
for _ in $(seq "$TRIES"); do
    game_running || break
    xdotool search --onlyvisible --name "^Potvrzení\$" >/dev/null 2>&1 && keys Return
    sleep 0.05
done
expect_exit 0
ini="$XDG_CONFIG_HOME/gubra/gubra.ini"
grep -Eq '^session=[A-Za-z0-9_-]{32}$' "$ini" || fail "no session kept: $(cat "$ini")"
grep -q "^sessionAt=$WHERE\$" "$ini" || fail "the session's address is not kept: $(cat "$ini")"
[ "$(stat -c %a "$ini")" = 600 ] || fail "the settings file is $(stat -c %a "$ini"), not the user's alone"
kill -TERM "$SERVER_PID"
wait "$SERVER_PID" || true
SERVER_PID=""
start_server "$PORT"
for p in "$PASSWORD" "$OTHER_PASSWORD"; do
    if grep -rqa -- "$p" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME" "$WORK/store" "$WORK/server.err"; then
        fail "a password is kept in clear: $(grep -rla -- "$p" "$WORK")"
    fi
done

# Started again, the window is logged in by its session alone: the
# account's tab names the account and shows its new rating and the game,
# and no box asks for anything.
at_server
account_tab "$NAME"
dialog=$(window_of "$GAME_PID" "$DIALOG_TITLE")
wait_text "$dialog" "čtverec, 2 hráči: $(shown "${AFTER[1]}") (hodnocených her: 1)"
# His last games below it: the archived one listed, chosen already (its
# row in the style's highlight, at least a row's width of it).
highlighted() {
    client_geometry "$dialog"
    shot
    [ "$("$PROBE" count "$WORK/shot.png" "$X" "$Y" "$WIDTH" "$HEIGHT" 308CC6)" -ge 2000 ]
}
poll_shot highlighted
highlighted || fail "the archived game is not among her last games"
xdotool search --all --onlyvisible --pid "$GAME_PID" --name "^Potvrzení\$" >/dev/null 2>&1 &&
    fail "a box is open beside the logged-in dialog"
grep -Eq '^session=[A-Za-z0-9_-]{32}$' "$ini" || fail "the kept session is gone: $(cat "$ini")"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_window "Hrát na serveru – $WHERE" gone
quit_game
echo "accounts: passed"
