#!/usr/bin/env bash
# Going through a finished game in the resizable window with the move list
# docked, the status line and the results on, on a desktop with a window
# manager: a saved game one move from its end is opened and finished by
# mouse; once the results window is closed and the window has been made
# smaller and large again, Alt+← and Alt+→ show the positions before, pixel
# for pixel, with the title saying which move is shown. The docked list
# of that game, and of a star game opened next, takes at most a quarter of
# a window of 520x420 and more than the narrow list of old, which cut the
# rows, at 1300 pixels.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1400 900
window_manager
mapfile -t moves < <("$BUILD/gubra-selfplay" --board square --players 1 --level 1=3 |
    sed -n 's/^move 1 //p')
n=${#moves[@]}
[ "$n" -ge 10 ] || fail "no game to finish ($n moves)"
{ printf 'board square\nplayers 1\n'; printf '%s\n' "${moves[@]:0:n-1}"; } >"$WORK/almost.gubra"
# At 1300x830 the board's row holds cells of 48.
write_settings '[game]\nboard=square\nplayers=1\n[view]\nresizable=true\nstatusLine=true\nmoveList=true\nresults=true\n[window]\nwidth=1300\nheight=830\n'
TITLE='^Gubra - Preview' start_game "$WORK/almost.gubra"
wait_title "Gubra - Preview – na tahu HRÁČ1"
CELL=48

# Waits until the main window shows the picture $1 somewhere in its board's
# row, every pixel; BOARD_X and BOARD_Y are then its top left corner.
board_found() {
    local at differ="no board"
    for _ in $(seq "$TRIES"); do
        client_geometry "$MAIN"
        shot
        read -r BOARD_X BOARD_Y < <("$PROBE" find "$WORK/shot.png" "$X" "$((X + WIDTH - 16 * CELL))" \
            "$Y" "$((Y + 80))" "$1")
        if [ "$BOARD_X" -ge 0 ]; then
            differ=$("$PROBE" same "$WORK/shot.png" "$BOARD_X" "$BOARD_Y" "$1")
            [ "$differ" = 0 ] && return 0
            differ="$differ pixels"
        fi
        sleep 0.05
    done
    fail "$2: the board differs from the game as drawn ($differ)"
}

picture_of 1 "${moves[@]:0:n-1}"
board_found "$WORK/game.png" "the saved game opened"

# The last move by mouse ends the game: its box, then the results.
read -r fx fy tx ty <<<"${moves[n - 1]}"
click_cell "$fx" "$fy"
click_cell "$tx" "$ty"
wait_window "Informace"
keys Return
wait_window "Výsledky"
wait_title "Gubra - Preview"
xdotool search --onlyvisible --name "^Výsledky\$" | head -1 | xargs -I{} xdotool windowfocus --sync {}
xdotool key Escape
wait_window "Výsledky" gone

# Smaller and large again: the board is drawn anew at each size.
xdotool windowsize --sync "$MAIN" 900 600
xdotool windowsize --sync "$MAIN" 1300 830
main_keys() {
    xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
    xdotool key --delay 30 "$@"
}
main_keys alt+Left
wait_title "Gubra - Preview – Tah $((n - 1)) z $n — prohlížení"
picture_of 1 "${moves[@]:0:n-1}"
board_found "$WORK/game.png" "the position before the last move"
main_keys alt+Left
wait_title "Gubra - Preview – Tah $((n - 2)) z $n — prohlížení"
picture_of 1 "${moves[@]:0:n-2}"
board_found "$WORK/game.png" "the position two moves before the end"
main_keys alt+Right alt+Right
wait_title "Gubra - Preview – Tah $n z $n — prohlížení"
picture_of 1 "${moves[@]}"
board_found "$WORK/game.png" "the final position"

# The docked list's width: the first run of pixels other than the window's
# own colour, from the window's right edge leftwards, at a few heights.
list_width() {
    local bg most=0 width y
    client_geometry "$MAIN"
    shot
    bg=$("$PROBE" pixel "$WORK/shot.png" "$((X + 2))" "$((Y + HEIGHT / 2))")
    for y in $((Y + HEIGHT / 3)) $((Y + HEIGHT / 2)) $((Y + 2 * HEIGHT / 3)); do
        width=$("$PROBE" runs "$WORK/shot.png" "$((X + WIDTH - 1))" "$y" -1 0 "$WIDTH" "$bg" |
            head -1 | awk '{ print $2 - $1 + 1 }')
        [ "${width:-0}" -gt "$most" ] && most=$width
    done
    echo "$most"
}
# Whole rows need more than the narrowest list of old, which cut them.
wide=$(list_width)
[ "$wide" -gt 180 ] && [ "$wide" -le 650 ] || fail "the list is $wide wide in a 1300-pixel window"

# Made small, the window keeps three quarters for the board; at 520x420 on
# the star too, and 1300x740 gives the rows their room again.
narrow_at() {
    local width=$1 height=$2 narrow=""
    xdotool windowsize --sync "$MAIN" "$width" "$height"
    for _ in $(seq "$TRIES"); do
        narrow=$(list_width)
        client_geometry "$MAIN"
        [ "$WIDTH" = "$width" ] && [ "$narrow" -gt 0 ] && [ "$narrow" -le $((width / 4)) ] && return 0
        sleep 0.05
    done
    fail "the list is $narrow wide in a ${WIDTH}-pixel window"
}
narrow_at 520 420
quit_game
"$BUILD/gubra-selfplay" --board star --players 3 --max-moves 30 --level 1=2 --level 2=2 --level 3=2 |
    sed -n 's/^move [0-9] //p' >"$WORK/star.moves"
{ printf 'board star\nplayers 3\n'; cat "$WORK/star.moves"; } >"$WORK/star.gubra"
TITLE='^Gubra - Preview' start_game "$WORK/star.gubra"
wait_title "Gubra - Preview – na tahu HRÁČ1"
narrow_at 520 420
xdotool windowsize --sync "$MAIN" 1300 740
for _ in $(seq "$TRIES"); do
    wide=$(list_width)
    [ "$wide" -gt 180 ] && break
    sleep 0.05
done
[ "$wide" -gt 180 ] && [ "$wide" -le 650 ] || fail "the list is $wide wide in a 1300x740 window"
quit_game
echo "review: passed"
