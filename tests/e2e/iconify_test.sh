#!/usr/bin/env bash
# The game's window minimised and restored while "Hrát na serveru…" is open
# over it, at 1366x768 under a window manager: the dialog comes back still
# in the server's lobby, so that the others see its player there and its
# list, chat and buttons go on.
source "$(dirname "$0")/lib.sh" "$1"

SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT

start_x 1366 768
window_manager
"$BUILD/gubra-server" --lobby --port 0 --listen 127.0.0.1 >"$WORK/server.out" \
    2>"$WORK/server.err" &
SERVER_PID=$!
for _ in $(seq "$TRIES"); do [ -s "$WORK/server.out" ] && break; sleep 0.05; done
PORT=$(sed -n 's/^listening //p' "$WORK/server.out")
[ -n "$PORT" ] || fail "gubra-server did not start"
WHERE="127.0.0.1:$PORT"

entered() { grep -q "lobby: HRÁČ1" "$WORK/server.err" "$WORK/server.out" 2>/dev/null; }
"$GAME" --server "$WHERE" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
MAIN=$(window_of "$GAME_PID" "^Gubra - Preview")
DIALOG=$(window_of "$GAME_PID" "^Hrát na serveru – $WHERE\$")
for _ in $(seq "$TRIES"); do entered && break; sleep 0.05; done
entered || fail "the dialog did not enter the lobby"

xdotool windowminimize --sync "$MAIN"
for _ in $(seq "$TRIES"); do
    xdotool search --onlyvisible --pid "$GAME_PID" --name "^Hrát na serveru" >/dev/null 2>&1 || break
    sleep 0.05
done
xdotool search --onlyvisible --pid "$GAME_PID" --name "^Hrát na serveru" >/dev/null 2>&1 &&
    fail "the dialog stayed shown with its window minimised"
wmctrl -i -a "$MAIN"
wmctrl -i -a "$DIALOG"
window_of "$GAME_PID" "^Hrát na serveru – $WHERE\$" >/dev/null

if grep -q "said bye" "$WORK/server.out" "$WORK/server.err" 2>/dev/null; then
    fail "the dialog left the lobby as its window was minimised"
fi

# Somebody else in the lobby asks who is there: the dialog's player, in the
# lobby still (the answer is bounded by the read's time).
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
printf 'hello gubra 3 zed\nwho\n' >&3
seen=""
for _ in $(seq 20); do
    IFS= read -r -t 5 line <&3 || break
    seen+="$line"$'\n'
    case "$line" in people*) break ;; esac
done
printf 'bye\n' >&3
exec 3<&-
grep -q "^person HRÁČ1 lobby" <<<"$seen" || fail "after the restore the dialog was no longer in the lobby: $seen"
echo "iconify: ok"
