#!/usr/bin/env bash
# The window as a person meets it under a real window manager, at common
# screen sizes: maximised and resizable, the board takes the largest even cell
# that fits beside the status line or without it, also at 1.5 device pixels
# per pixel; light and dark squares stay apart at small cells; a stored size
# comes back; the hosting dialog stands whole on a 1366-pixel screen, and
# the help beside the board.
source "$(dirname "$0")/lib.sh" "$1"

# The board as the screen shows it now: its cell (CELL, in device pixels)
# and the height of the area it stands centred in (AREA) below the menu
# bar; the window's background is read beside the board.
measure_board() {
    shot
    client_geometry
    local bg row left right top
    bg=$("$PROBE" pixel "$WORK/shot.png" $((X + 1)) $((Y + MENU + (HEIGHT - MENU) / 3)))
    row=$((Y + MENU + (HEIGHT - MENU) / 3))
    read -r left right < <("$PROBE" span "$WORK/shot.png" "$X" "$row" 1 0 "$WIDTH" "$bg")
    [ "$left" -ge 0 ] || return 1
    SPAN=$((right - left + 1))
    CELL=$((SPAN / 16))
    read -r top _ < <("$PROBE" span "$WORK/shot.png" $((X + left + CELL / 2)) $((Y + MENU)) 0 1 \
        $((HEIGHT - MENU)) "$bg")
    AREA=$((2 * top + SPAN))
    BOARD_X=$((X + left))
    BOARD_Y=$((Y + MENU + top))
}

# Waits until the board stands laid out at the largest even cell that fits
# the window's width and the area's height, within `ratio` device pixels
# per pixel (in tenths), with `status` pixels (at most) below the area.
expect_largest_cell() {
    local status=$1 ratio=${2:-10} want room
    for _ in $(seq "$TRIES"); do
        if measure_board; then
            room=$((AREA < WIDTH ? AREA : WIDTH))
            want=$((room * 10 / ratio / 16 / 2 * 2))
            [ "$want" -le 128 ] || want=128
            # The cell in the window's pixels, whole and even.
            if [ $((CELL * 10 % ratio)) -eq 0 ] && [ $((CELL * 10 / ratio)) -eq "$want" ] &&
                [ $((SPAN % 16)) -eq 0 ] && [ $((HEIGHT - MENU - AREA)) -le "$status" ] &&
                [ $((HEIGHT - MENU - AREA)) -ge -1 ]; then
                return 0
            fi
        fi
        sleep 0.05
    done
    fail "cell $CELL (board $SPAN) in an area of ${WIDTH}x$AREA below a menu of $MENU, \
window height $HEIGHT: not the largest even cell ($want) with at most $status pixels for the status line"
}

maximise() {
    wmctrl -i -r "$MAIN" -b add,maximized_vert,maximized_horz
    local want=$1
    for _ in $(seq "$TRIES"); do
        client_geometry
        [ "$WIDTH" -ge "$want" ] && return 0
        sleep 0.05
    done
    fail "the window was not maximised: width $WIDTH"
}

# Each screen in a fresh home: the settings written anew, and no game left
# from the last screen, which a start would offer below the board.
fresh_home() {
    write_settings "$@"
    rm -f "$XDG_DATA_HOME"/gubra/autosave.gubra*
}

# The menu bar's height: the fixed window is the board and the menu bar.
fixed_window_menu() {
    client_geometry
    MENU=$((HEIGHT - WIDTH))
}

# One screen: the fixed window first, whose height past its width is the
# menu bar, then resizable and maximised, without and with the status line.
# RATIO: device pixels per pixel, in tenths.
check_screen() {
    local w=$1 h=$2 ratio=${3:-10}
    start_x "$w" "$h"
    window_manager
    fresh_home
    if [ "$ratio" -eq 10 ]; then start_game; else QT_SCALE_FACTOR=1.5 start_game; fi
    fixed_window_menu
    # The fixed window offers no maximising.
    if xprop -id "$MAIN" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
        fail "the fixed window can be maximised on ${w}x$h"
    fi
    resizable_game
    maximise $((w * 9 / 10))
    expect_largest_cell 0 "$ratio"
    # "Stavový řádek": below the board, which keeps all the rest.
    keys alt+z s
    expect_largest_cell $((40 * ratio / 10)) "$ratio"
    [ $((HEIGHT - MENU - AREA)) -ge 10 ] || fail "no room for the status line on ${w}x$h"
    quit_game
}

for screen in 800x600 1024x768 1366x768 1920x1080; do
    check_screen "${screen%x*}" "${screen#*x}"
done
check_screen 1920 1080 15

# Light and dark squares at cells 16, 20 and 22: two different dithers,
# never one flat colour.
start_x 1024 768
window_manager
fresh_home
start_game
fixed_window_menu
resizable_game
for cell in 16 20 22; do
    xdotool windowsize --sync "$MAIN" $((16 * cell + 4)) $((MENU + 16 * cell + 4))
    CELL=$cell
    client_geometry
    BOARD_X=$((X + (WIDTH - 16 * CELL) / 2))
    BOARD_Y=$((Y + MENU + (HEIGHT - MENU - 16 * CELL) / 2))
    # (8, 8) is a light square, (8, 9) a dark one; each tile starts maroon.
    wait_pixel $((7 * CELL + 1)) $((7 * CELL)) FFFF00 "a light square at cell $cell"
    expect_pixel $((7 * CELL)) $((7 * CELL)) 800000 "a light square's maroon at cell $cell"
    expect_pixel $((7 * CELL + 1)) $((8 * CELL)) 808000 "a dark square at cell $cell"
    expect_pixel $((7 * CELL)) $((8 * CELL)) 800000 "a dark square's maroon at cell $cell"
done
quit_game

# A size stored by the previous version comes back, within the screen.
for screen in 1920x1080 1366x768; do
    w=${screen%x*} h=${screen#*x}
    start_x "$w" "$h"
    window_manager
    fresh_home '[view]\nresizable=true\n[window]\nwidth=800\nheight=820\n'
    start_game
    stored() {
        client_geometry
        [ "$WIDTH" -eq 800 ] || return 1
        # Where 820 does not fit, as much as does, the window whole.
        if [ "$h" -gt 900 ]; then [ "$HEIGHT" -eq 820 ]; else
            [ "$HEIGHT" -gt 600 ] && [ $((Y + HEIGHT)) -le "$h" ]; fi
    }
    for _ in $(seq "$TRIES"); do stored && break; sleep 0.05; done
    stored || fail "stored size 800x820 on a screen of $screen: ${WIDTH}x$HEIGHT at $X,$Y"
    quit_game
done

# The hosting dialog stands whole on a 1366x768 screen, its buttons in it.
start_x 1366 768
window_manager
fresh_home
start_game
keys alt+h h
TITLE_HOST=$(xdotool search --sync --onlyvisible --name '^Založit síťovou hru$' | head -1)
[ -n "$TITLE_HOST" ] || fail "no hosting dialog"
for _ in $(seq "$TRIES"); do
    client_geometry "$TITLE_HOST"
    read -r left right top bottom < <(xprop -id "$TITLE_HOST" _NET_FRAME_EXTENTS |
        sed 's/.*= //; s/,//g')
    [ -n "${bottom:-}" ] && break
    sleep 0.05
done
[ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] && [ $((X + WIDTH + right)) -le 1366 ] &&
    [ $((Y + HEIGHT + bottom)) -le 768 ] ||
    fail "hosting dialog at ${X},${Y} ${WIDTH}x$HEIGHT (frame $left $right $top $bottom) off the screen"
keys Escape
wait_window "Založit síťovou hru" gone
# F1's help stands beside the board, a little narrower, not over it.
keys F1
wait_window "Gubra - Nápověda"
wait_beside_main "$(xdotool search --onlyvisible --name '^Gubra - Nápověda$' | head -1)" "the help"
keys Escape
wait_window "Gubra - Nápověda" gone
quit_game
