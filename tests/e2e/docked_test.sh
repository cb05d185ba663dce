#!/usr/bin/env bash
# The resizable window with the status line and the move list docked beside
# the board, on a desktop with a window manager: made large, then small,
# then of middle size, the panel beside the board is painted at each size
# (its title strip never left black, unpainted) and the board stands whole.
source "$(dirname "$0")/lib.sh" "$1"

start_x 1400 900
window_manager
write_settings '[game]\nplayers=2\n[view]\nresizable=true\nstatusLine=true\nmoveList=true\n'
TITLE='^Gubra - Preview' start_game
keys ctrl+n
wait_title "Gubra - Preview – na tahu HRÁČ1"

# Waits until the strip under the menu bar at the right of the window, where
# the docked panel's title stands, has no unpainted (black) pixel.
panel_painted() {
    local black=""
    for _ in $(seq "$TRIES"); do
        client_geometry "$MAIN"
        shot
        black=$("$PROBE" count "$WORK/shot.png" "$((X + WIDTH - 40))" "$((Y + 28))" 30 8 000000)
        [ "$black" = 0 ] && return 0
        sleep 0.05
    done
    fail "$1: the panel beside the board is left unpainted ($black black pixels)"
}

for size in "1300 860" "520 420" "900 600"; do
    read -r width height <<<"$size"
    xdotool windowsize --sync "$MAIN" "$width" "$height"
    panel_painted "${width}x$height"
done
quit_game
echo "docked: passed"
