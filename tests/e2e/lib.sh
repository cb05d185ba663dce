# Helpers for end-to-end tests: a private X server, the real game, and the
# mouse, keyboard and screen as a person would use them.
# Usage: source lib.sh BUILD_DIR
set -euo pipefail

BUILD=${1:?build directory}
PROBE="$BUILD/probe"
GAME=${GUBRA_BIN:-$BUILD/gubra}
WORK=$(mktemp -d)
GAME_PID=""
# The game keeps its settings and finds its files here, never in the
# tester's own home.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
XVFB_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -s "$WORK/game.log" ] && sed 's/^/game: /' "$WORK/game.log" >&2
    [ -f "$WORK/shot.png" ] && cp "$WORK/shot.png" "$BUILD/e2e-failure-$(basename "$0" .sh).png"
    exit 1
}

# Starts an X server of the given width (and height, 768 unless given) on a
# free display, and waits until it answers (a server that loses the race for
# a display number is retried).
# -noreset: by default the server resets whenever its last client leaves,
# and a game that connects during that reset is refused and aborts.
start_x() {
    local width=${1:-1024} height=${2:-768}
    export XDG_RUNTIME_DIR="$WORK"
    for _ in 1 2 3; do
        : >"$WORK/display"
        Xvfb -displayfd 5 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 5>"$WORK/display" \
            >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
        if [ -s "$WORK/display" ]; then
            export DISPLAY=":$(cat "$WORK/display")"
            for _ in $(seq 100); do
                xdpyinfo >/dev/null 2>&1 && return 0
                kill -0 "$XVFB_PID" 2>/dev/null || break
                sleep 0.05
            done
        fi
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    done
    fail "Xvfb did not start"
}

# Finds the game's main window (again, where it was made anew); TITLE (a
# pattern) names it.
find_main() {
    MAIN=""
    for _ in $(seq 100); do
        MAIN=$(xdotool search --onlyvisible --name "${TITLE:-^Gubra - Preview\$}" 2>/dev/null | head -1 || true)
        [ -n "$MAIN" ] && break
        sleep 0.05
    done
    [ -n "$MAIN" ] || fail "no game window"
}

# Starts the game with these arguments and finds its window.
start_game() {
    "$GAME" "$@" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    find_main
    xdotool windowfocus --sync "$MAIN"
    # The board fills the bottom of the window, under the menu bar.
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    BOARD_X=$X
    BOARD_SIZE=$WIDTH
    BOARD_Y=$((Y + HEIGHT - WIDTH))
}

# Switches "Velikost okna měnitelná" on and starts a game. The window is made
# anew with a resizable frame, so it is found again; MENU is the height of
# the menu bar above the board.
resizable_game() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    MENU=$((HEIGHT - WIDTH))
    TITLE='^Gubra - Preview'
    keys alt+z v
    keys ctrl+n
    find_main
}

# The board of cell size CELL, centred in the window as it stands now.
centred_board() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    BOARD_X=$((X + (WIDTH - 16 * CELL) / 2))
    BOARD_Y=$((Y + MENU + (HEIGHT - MENU - 16 * CELL) / 2))
    BOARD_SIZE=$((16 * CELL))
}

# The board's top found on the screen, for a window whose note below the
# board makes it taller than the board and the menu bar: the first row
# under the menu bar that is not the menu bar's colour.
find_board_top() {
    shot
    local menu y
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    menu=$("$PROBE" pixel "$WORK/shot.png" "$((BOARD_X + 1))" "$Y")
    for y in $(seq "$Y" "$((Y + 100))"); do
        if [ "$("$PROBE" pixel "$WORK/shot.png" "$((BOARD_X + 1))" "$y")" != "$menu" ]; then
            BOARD_Y=$y
            return 0
        fi
    done
    fail "no board under the menu bar"
}

# Reads the lines of the other player (a raw connection on fd 3) up to one
# that starts with $1, left in LINE.
until_line() {
    local line
    for _ in $(seq 5000); do
        IFS= read -r -t 30 -u 3 line || fail "no line '$1' for the other player"
        case "$line" in "$1"*) LINE=$line; return 0 ;; esac
    done
    fail "no line '$1' for the other player"
}

# The window at seat 1 of a square game of two (cell size 32) and the other
# player at seat 3 (fd 3) make a move each: the window's by mouse once it
# takes clicks (its selection frame shows), his by a line. He must see the
# window's move, the screen must show his, and nothing else may have changed
# since $WORK/start.png.
two_moves_by_mouse_and_line() {
    for _ in $(seq 40); do
        click_cell 5 1
        shot
        [ "$(pixel $((4 * 32 + 1)) 1)" = 00FFFF ] && break
    done
    expect_pixel $((4 * 32 + 1)) 1 00FFFF "selection frame on (5, 1)"
    click_cell 6 1
    until_line "move 1"
    [ "$LINE" = "move 1 5 1 6 1" ] || fail "the other saw '$LINE'"
    until_line "turn 3"
    echo "move 12 16 11 16" >&3
    until_line "move 3"
    # His piece has moved: (11, 16) now looks like his unmoved one on (16, 16).
    at() { echo "$(( ($1 - 1) * CELL + 15 )) $(( ($2 - 1) * CELL + 20 ))"; }
    local theirs=""
    for _ in $(seq 40); do
        shot
        # shellcheck disable=SC2046
        theirs=$(pixel $(at 16 16))
        [ "$(pixel $(at 11 16))" = "$theirs" ] && break
        sleep 0.25
    done
    # shellcheck disable=SC2046
    [ "$(pixel $(at 11 16))" = "$theirs" ] || fail "the other's move does not show"
    # shellcheck disable=SC2046
    [ "$(pixel $(at 12 16))" != "$theirs" ] || fail "his piece is still on (12, 16)"
    # shellcheck disable=SC2046
    [ "$(pixel $(at 6 1))" = 008000 ] || fail "the window's own move does not show"
    [ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 4 ] ||
        fail "not just two moves changed"
}

game_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# Waits for the game to end and checks its exit status.
expect_exit() {
    local want=$1
    for _ in $(seq 100); do game_running || break; sleep 0.05; done
    game_running && fail "the game is still running"
    local status=0
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
}

# The top window of the game (a message box when one is open).
top_window() { xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | tail -1; }

# Sends keys to the game's top window, as a window manager would focus it.
keys() {
    local w
    w=$(top_window)
    [ -n "$w" ] || fail "no window to type into"
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    xdotool key --delay 30 "$@"
    sleep 0.3
}

# The main window's title must be exactly this.
expect_title() {
    local got
    got=$(xdotool getwindowname "$MAIN" 2>/dev/null || true)
    [ "$got" = "$1" ] || fail "title '$got', expected '$1'"
}

# Waits for a window with this exact title to appear (or, with "gone", vanish).
wait_window() {
    local name=$1 gone=${2:-}
    for _ in $(seq 60); do
        if xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; then
            [ -z "$gone" ] && return 0
        else
            [ -n "$gone" ] && return 0
        fi
        sleep 0.05
    done
    fail "window '$name' ${gone:-did not appear}"
}

# Clicks at a pixel of the board (client coordinates).
click() {
    xdotool mousemove "$((BOARD_X + $1))" "$((BOARD_Y + $2))" click "${3:-1}"
    sleep 0.25
}

# Clicks the middle of square cell (x, y) at cell size $CELL.
click_cell() { click "$(( ($1 - 1) * CELL + CELL / 2 ))" "$(( ($2 - 1) * CELL + CELL / 2 ))" "${3:-1}"; }

shot() { "$PROBE" grab "$WORK/shot.png" 2>/dev/null || fail "no screenshot"; }

# The colour (RRGGBB) of a board pixel in the last screenshot.
pixel() { "$PROBE" pixel "$WORK/shot.png" "$((BOARD_X + $1))" "$((BOARD_Y + $2))"; }

expect_pixel() {
    local got
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] || fail "${4:-pixel} at ($1, $2): $got, expected $3"
}

# Counts the board's cells that differ between two screenshots.
changed_cells() { "$PROBE" diff "$1" "$2" "$BOARD_X" "$BOARD_Y" "$BOARD_SIZE" "$CELL"; }

# Centre of star cell (x, y) at the scale of a 1024-pixel screen.
star_xy() {
    local x=$1 y=$2
    STAR_X=$((50 + (x - 1) * 32 + (y % 2) * 16))
    STAR_Y=$(awk -v y="$y" 'BEGIN { v = 8 + y * 32 * sqrt(3) / 2; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }')
}
