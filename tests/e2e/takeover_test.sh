#!/usr/bin/env bash
# Two servers of one lobby over a PostgreSQL of the test's own, and a window
# and a browser at one square table, as people meet it: the browser opens
# the table at the first server (its page is the first server's), the window
# joins it by its code through the second and is sent on to the first; both
# move; the first server is killed with SIGKILL, and both must be back at
# their seats by themselves at the second server, which takes the table
# over once its lease has run out, with the whole game on both screens; the
# game then goes on. The first server comes back and the second is stopped
# on purpose (SIGTERM, `closing`): both are back at the first by themselves,
# and play on. The browser is web/test/takeover_test.mjs, which says
# when the window is wanted; every screen is checked by its pixels.
source "$(dirname "$0")/lib.sh" "$1"
WEB=$(cd "$(dirname "$0")/../../web" && pwd)
CELL=32

PIDS=()
NODE_PID=""
PG=""
PG_BIN=""
AS=()
stop_all() {
    [ -n "$NODE_PID" ] && kill "$NODE_PID" 2>/dev/null
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    [ -n "$PG" ] && "${AS[@]}" "$PG_BIN/pg_ctl" -D "$PG/data" -m immediate -w stop >/dev/null 2>&1
    [ -n "$PG" ] && rm -rf "$PG"
    cleanup
}
trap stop_all EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# PostgreSQL in a folder of its own on a loopback port; as `nobody` under
# root, which postgres refuses.
for v in /usr/lib/postgresql/*/bin; do [ -x "$v/pg_ctl" ] && PG_BIN=$v; done
[ -n "$PG_BIN" ] || fail "no PostgreSQL installed (scripts/deps.sh installs it)"
PG=$(mktemp -d)
if [ "$(id -u)" = 0 ]; then
    chown nobody "$PG"
    AS=(runuser -u nobody --)
fi
"${AS[@]}" "$PG_BIN/initdb" -D "$PG/data" -U gubra -A trust -E UTF8 --no-sync --no-instructions \
    >"$WORK/pg.out" 2>&1 || fail "initdb failed: $(cat "$WORK/pg.out")"
PG_PORT=$(free_port)
"${AS[@]}" "$PG_BIN/pg_ctl" -D "$PG/data" -l "$PG/log" -w -t 60 \
    -o "-F -k $PG -h 127.0.0.1 -p $PG_PORT" start >"$WORK/pg.out" 2>&1 ||
    fail "PostgreSQL did not start: $(cat "$WORK/pg.out")"
DB="postgresql://gubra@127.0.0.1:$PG_PORT/postgres"

# Server N (1, 2) at 127.0.0.N, taking the other's pages.
P1=$(free_port)
P2=$(free_port)
start_server() {
    local n=$1 port=$2 other=$3
    : >"$WORK/server$n.out"
    "$BUILD/gubra-server" --lobby --listen "127.0.0.$n" --port "$port" --db "$DB" --node "n$n" \
        --public "127.0.0.$n:$port" --lease-seconds 3 --web-origin "http://$other" \
        >"$WORK/server$n.out" 2>>"$WORK/server$n.err" &
    PIDS+=($!)
    eval "SERVER$n=$!"
    for _ in $(seq "$TRIES"); do [ -s "$WORK/server$n.out" ] && break; sleep 0.05; done
    grep -q '^listening ' "$WORK/server$n.out" || fail "server $n did not start: $(cat "$WORK/server$n.err")"
}
start_server 1 "$P1" "127.0.0.2:$P2"
start_server 2 "$P2" "127.0.0.1:$P1"

start_x 1024
window_manager

coproc BROWSER { cd "$WEB" && exec node test/takeover_test.mjs "http://127.0.0.1:$P1/" 2>"$WORK/browser.err"; }
NODE_PID=$BROWSER_PID
browser_failed() {
    sed 's/^/browser: /' "$WORK/browser.err" >&2
    for n in 1 2; do tail -n 80 "$WORK/server$n.err" | sed "s/^/server $n: /" >&2; done
    fail "$1"
}
answer() { echo ok >&"${BROWSER[1]}"; }

# The window's board is the game after these moves ("FX FY TX TY" each).
window_shows() {
    local moves=() i
    local words=("$@")
    for ((i = 0; i + 3 < ${#words[@]}; i += 4)); do
        moves+=("${words[i]} ${words[i + 1]} ${words[i + 2]} ${words[i + 3]}")
    done
    picture_of 2 "${moves[@]}"
    board_matches "$MAIN" "$WORK/game.png" "the window's board after ${#moves[@]} moves"
}

for _ in $(seq 20); do
    IFS= read -r -t 180 -u "${BROWSER[0]}" line || browser_failed "the browser stopped"
    echo "$line"
    set -- $line
    case "$2" in
    join) # through the server that does not hold the table
        TITLE="^Gubra - Preview" GUBRA_CODE=$3 start_game --join "127.0.0.2:$P2" --name Eva
        answer
        ;;
    move) # the window's move by its mouse once the moves before are shown
        shift 2
        move=("$1" "$2" "$3" "$4")
        shift 4
        window_shows "$@"
        for _ in $(seq "$TRIES"); do
            case "$(xdotool getwindowname "$MAIN" 2>/dev/null)" in *"na tahu EVA"*) break ;; esac
            sleep 0.05
        done
        click_cell "${move[0]}" "${move[1]}"
        click_cell "${move[2]}" "${move[3]}"
        window_shows "$@" "${move[@]}"
        answer
        ;;
    kill)
        kill -KILL "$SERVER1"
        wait "$SERVER1" 2>/dev/null || true
        answer
        ;;
    handover)
        start_server 1 "$P1" "127.0.0.2:$P2"
        kill -TERM "$SERVER2"
        wait "$SERVER2" 2>/dev/null || true
        answer
        ;;
    done)
        wait "$NODE_PID" || browser_failed "the browser failed"
        NODE_PID=""
        # The window went through the second server to the first, and both
        # came back to the second by themselves.
        grep -q "moved EVA (127.0.0.1) to 127.0.0.1:$P1" "$WORK/server2.err" ||
            browser_failed "the second server sent the window nowhere"
        for who in "seat 1 back: ALENA" "seat 3 back: EVA"; do
            grep -q "$who" "$WORK/server2.err" || browser_failed "not at the second server: $who"
            grep -q "$who" "$WORK/server1.err" || browser_failed "not back at the first server: $who"
        done
        echo "takeover: passed"
        exit 0
        ;;
    *) browser_failed "a line of no meaning: $line" ;;
    esac
done
fail "the browser never finished"
