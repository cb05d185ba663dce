#!/usr/bin/env bash
# The windows that stand beside the fixed board keep clear of each other and
# of the board, as a person who hosts with the move list on meets them: the
# move list, the hosting dialog (which grows once it hosts) and the chat.
# Then a player joins and says hello.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1600 900
window_manager
write_settings '[game]\nplayers=2\n[view]\nmoveList=true\n'
TITLE="^Gubra - Preview" start_game --host --remote 3 --port 0 --listen 127.0.0.1
for _ in $(seq "$TRIES"); do grep -q '^listening ' "$WORK/game.log" && break; sleep 0.05; done
PORT=$(sed -n 's/^listening //p' "$WORK/game.log")
[ -n "$PORT" ] || fail "the window did not host"

MOVES=$(window_of "$GAME_PID" "^Seznam tahů\$")
HOSTING=$(window_of "$GAME_PID" "^Založit síťovou hru\$")
CHAT=$(window_of "$GAME_PID" "^Chat\$")
wait_apart "$MOVES" "$HOSTING" "the move list and the hosting dialog"
wait_apart "$CHAT" "$HOSTING" "the chat and the hosting dialog"
wait_apart "$CHAT" "$MOVES" "the chat and the move list"
for w in "$MOVES" "$HOSTING" "$CHAT"; do wait_apart "$w" "$MAIN" "a window beside and the board"; done

# A player joins: the hosting dialog tells of his seat, and everything
# still stands clear.
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
echo "hello gubra 2 ADAM" >&3
until_line "lobby ADAM"
echo "join $(sed -n 's/^code //p' "$WORK/game.log")" >&3
until_line "welcome 3"
until_line ready
echo "say Ahoj" >&3
until_line "said 3 Ahoj"
wait_apart "$CHAT" "$HOSTING" "the chat and the hosting dialog, the game going"
wait_apart "$CHAT" "$MOVES" "the chat and the move list, the game going"
xdotool windowactivate --sync "$HOSTING" 2>/dev/null || true
xdotool key Escape
wait_window "Založit síťovou hru" gone
quit_game
echo "beside: passed"
