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

# The game's settings file: the welcome window already seen (a test of it
# removes that), then these lines (printf's format).
write_settings() {
    mkdir -p "$XDG_CONFIG_HOME/gubra"
    # shellcheck disable=SC2059
    printf "[options]\nwelcomeShown=true\n${1:-}" "${@:2}" >"$XDG_CONFIG_HOME/gubra/gubra.ini"
}
write_settings
XVFB_PID=""
# Every wait is bounded by this count of looks, with a short pause between.
TRIES=200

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
    # A test that goes on at another screen size leaves the first server.
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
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

# A window manager on the X server, as a person's desktop has one.
window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
    wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"
}

# The main window's client area as the screen has it (X, Y, WIDTH, HEIGHT):
# xdotool counts a reparenting window manager's frame twice.
client_geometry() {
    local info
    info=$(xwininfo -id "${1:-$MAIN}")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# Waits until window $1 stands beside the main window, over none of it;
# $2 names it.
wait_beside_main() {
    beside() {
        client_geometry "$MAIN"
        local left=$X right=$((X + WIDTH))
        client_geometry "$1"
        [ $((X + WIDTH)) -le "$left" ] || [ "$X" -ge "$right" ]
    }
    for _ in $(seq "$TRIES"); do beside "$1" && return 0; sleep 0.05; done
    fail "$2 stands over the game's window: ${WIDTH}x$HEIGHT at $X,$Y"
}

# A visible window of process $1 whose title matches $2, once it is there.
window_of() {
    local w=""
    for _ in $(seq "$TRIES"); do
        w=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)
        [ -n "$w" ] && break
        sleep 0.05
    done
    [ -n "$w" ] || fail "no window '$2'"
    echo "$w"
}

# Waits until windows $1 and $2 cover none of each other; $3 names them.
wait_apart() {
    apart() {
        client_geometry "$1"
        local x=$X y=$Y w=$WIDTH h=$HEIGHT
        client_geometry "$2"
        [ $((x + w)) -le "$X" ] || [ $((X + WIDTH)) -le "$x" ] ||
            [ $((y + h)) -le "$Y" ] || [ $((Y + HEIGHT)) -le "$y" ]
    }
    for _ in $(seq "$TRIES"); do apart "$1" "$2" && return 0; sleep 0.05; done
    fail "$3 stand over each other"
}

# Quits the game by its own question.
quit_game() {
    keys ctrl+k
    wait_window "Potvrzení"
    keys Return
    expect_exit 0
}

# Finds the game's main window (again, where it was made anew); TITLE (a
# pattern) names it.
find_main() {
    MAIN=""
    for _ in $(seq "$TRIES"); do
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
    wait_frame resizable
    keys ctrl+n
    find_main
}

# Waits until the main window stands with a "fixed" or "resizable" frame:
# the switch hides the window and shows it again with new size hints, and
# keys sent before it stands again would be lost.
wait_frame() {
    local hints=""
    for _ in $(seq "$TRIES"); do
        if xwininfo -id "$MAIN" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            hints=$(xprop -id "$MAIN" WM_NORMAL_HINTS 2>/dev/null || true)
            case "$1:$hints" in
            fixed:*"maximum size"*) return 0 ;;
            resizable:*"maximum size"*) ;;
            resizable:*"minimum size"*) return 0 ;;
            esac
        fi
        sleep 0.05
    done
    fail "the window did not stand again with a $1 frame: $hints"
}

# The board of cell size CELL, centred in the window as it stands now.
centred_board() {
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    BOARD_X=$((X + (WIDTH - 16 * CELL) / 2))
    BOARD_Y=$((Y + MENU + (HEIGHT - MENU - 16 * CELL) / 2))
    BOARD_SIZE=$((16 * CELL))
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
    select_cell 5 1
    expect_pixel $((4 * 32 + 1)) 1 00FFFF "selection frame on (5, 1)"
    click_cell 6 1
    until_line "move 1"
    [ "$LINE" = "move 1 5 1 6 1" ] || fail "the other saw '$LINE'"
    until_line "turn 3"
    echo "move 12 16 11 16" >&3
    until_line "move 3"
    # His piece has moved: (11, 16) now looks like his unmoved one on (16, 16).
    at() { echo "$(( ($1 - 1) * CELL + 15 )) $(( ($2 - 1) * CELL + 20 ))"; }
    # shellcheck disable=SC2046
    theirs_shown() { [ "$(pixel $(at 11 16))" = "$(pixel $(at 16 16))" ]; }
    poll_shot theirs_shown
    local theirs
    # shellcheck disable=SC2046
    theirs=$(pixel $(at 16 16))
    # shellcheck disable=SC2046
    [ "$(pixel $(at 11 16))" = "$theirs" ] || fail "the other's move does not show"
    # shellcheck disable=SC2046
    [ "$(pixel $(at 12 16))" != "$theirs" ] || fail "his piece is still on (12, 16)"
    # shellcheck disable=SC2046
    [ "$(pixel $(at 6 1))" = 008000 ] || fail "the window's own move does not show"
    [ "$(changed_cells "$WORK/start.png" "$WORK/shot.png")" -eq 4 ] ||
        fail "not just two moves changed"
}

# Clicks square cell (x, y) until its selection frame shows. A window whose
# turn has not come yet ignores clicks without a sign, so each click has a
# few screenshots to show before the next: a second click on a selected
# piece would take it back.
select_cell() {
    local fx=$(( ($1 - 1) * CELL + 1 )) fy=$(( ($2 - 1) * CELL + 1 ))
    for _ in $(seq 40); do
        click_cell "$1" "$2"
        for _ in 1 2 3 4 5; do
            shot
            [ "$(pixel "$fx" "$fy")" = 00FFFF ] && return 0
            sleep 0.05
        done
    done
}

game_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# Waits for the game to end and checks its exit status.
expect_exit() {
    local want=$1
    for _ in $(seq "$TRIES"); do game_running || break; sleep 0.05; done
    game_running && fail "the game is still running"
    local status=0
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
}

# The top window of the game (a message box when one is open). Menus are
# passed over: they close by themselves, and the keys after a focused one
# that closed would go nowhere. So is the chat of a network game: it
# stands beside the window, and a person clicks into it to type there.
top_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | tac); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Chat ] && continue
        if [[ "$(xwininfo -id "$w" 2>/dev/null)" == *"Override Redirect State: no"* ]]; then
            echo "$w"
            return 0
        fi
    done
}

# Focuses the game's top window, as a window manager would: without one,
# nobody gives the main window back the keys when a box closes.
focus_top() {
    local w
    w=$(top_window)
    [ -n "$w" ] || fail "no window to type into"
    xdotool windowfocus --sync "$w" 2>/dev/null || true
}

# Sends keys to the game's top window. What they do is for the caller to
# wait for, by the window, title or pixels that show it; a box they open or
# close above all, as the next keys go to whatever window is on top.
keys() {
    focus_top
    xdotool key --delay 30 "$@"
}

# Types text into the game's top window (a field of a dialog).
type_text() {
    focus_top
    xdotool type --delay 20 "$1"
}

# The main window's title must be exactly this.
expect_title() {
    local got
    got=$(xdotool getwindowname "$MAIN" 2>/dev/null || true)
    [ "$got" = "$1" ] || fail "title '$got', expected '$1'"
}

# Waits until the main window's title is exactly this.
wait_title() {
    local got=""
    for _ in $(seq "$TRIES"); do
        got=$(xdotool getwindowname "$MAIN" 2>/dev/null || true)
        [ "$got" = "$1" ] && return 0
        sleep 0.05
    done
    fail "title '$got', expected '$1'"
}

# Waits for a window with this exact title to appear (or, with "gone", vanish).
wait_window() {
    local name=$1 gone=${2:-}
    for _ in $(seq "$TRIES"); do
        if xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; then
            [ -z "$gone" ] && return 0
        else
            [ -n "$gone" ] && return 0
        fi
        sleep 0.05
    done
    fail "window '$name' ${gone:-did not appear}"
}

# Waits until a box stands over the main window (or, with "gone", until the
# main window is on top again): for boxes titled as the main window is.
wait_box() {
    local gone=${1:-}
    for _ in $(seq "$TRIES"); do
        if [ "$(top_window)" = "$MAIN" ]; then
            [ -n "$gone" ] && return 0
        else
            [ -z "$gone" ] && return 0
        fi
        sleep 0.05
    done
    if [ -n "$gone" ]; then fail "a box stayed open"; else fail "no box opened"; fi
}

# Waits until this file is there and not empty; the game writes its files
# whole or not at all.
wait_file() {
    for _ in $(seq "$TRIES"); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    fail "no $2: $1"
}

# Clicks at a pixel of the board (client coordinates).
click() { xdotool mousemove "$((BOARD_X + $1))" "$((BOARD_Y + $2))" click "${3:-1}"; }

# Clicks the middle of square cell (x, y) at cell size $CELL.
click_cell() { click "$(( ($1 - 1) * CELL + CELL / 2 ))" "$(( ($2 - 1) * CELL + CELL / 2 ))" "${3:-1}"; }

shot() { "$PROBE" grab "$WORK/shot.png" 2>/dev/null || fail "no screenshot"; }

# Takes screenshots until the command holds for the latest one, or the
# bound is reached: the checks after it on that screenshot say what is
# wrong.
poll_shot() {
    for _ in $(seq "$TRIES"); do
        shot
        "$@" && return 0
        sleep 0.05
    done
    return 0
}

# The colour (RRGGBB) of a board pixel in the last screenshot.
pixel() { "$PROBE" pixel "$WORK/shot.png" "$((BOARD_X + $1))" "$((BOARD_Y + $2))"; }

expect_pixel() {
    local got
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] || fail "${4:-pixel} at ($1, $2): $got, expected $3"
}

# Takes screenshots until board pixel (x, y) has the colour RRGGBB.
wait_pixel() {
    pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
    poll_shot pixel_is "$1" "$2" "$3"
    expect_pixel "$@"
}

# Counts the board's cells that differ between two screenshots.
changed_cells() { "$PROBE" diff "$1" "$2" "$BOARD_X" "$BOARD_Y" "$BOARD_SIZE" "$CELL"; }

# Takes screenshots until exactly N of the board's cells differ from the
# screenshot FILE.
wait_changed_cells() {
    cells_changed() { [ "$(changed_cells "$1" "$WORK/shot.png")" = "$2" ]; }
    poll_shot cells_changed "$1" "$2"
    local got
    got=$(changed_cells "$1" "$WORK/shot.png")
    [ "$got" = "$2" ] || fail "${3:-the board}: $got cells changed, expected $2"
}

# The position of a square game of this many players after these moves
# ("x y x y" each), as the picture library draws it at cell size $CELL:
# $WORK/game.png.
picture_of() {
    local players=$1
    shift
    { printf 'board square\nplayers %s\n' "$players"; for m in "$@"; do echo "$m"; done; } \
        >"$WORK/game.gubra"
    "$BUILD/gubra-selfplay" --board square --players "$players" --moves "$WORK/game.gubra" \
        --max-moves $# --png "$WORK/game.png" --cell $CELL >/dev/null ||
        fail "no picture of the game"
}

# Waits until the board of window $1 is the picture $2 to the pixel: its
# top row somewhere under the menu bar (a status line or a note below the
# board moves nothing), then every pixel. BOARD_X and BOARD_Y are then that
# board's.
board_matches() {
    local window=$1 picture=$2 what=$3 differ="no board" top
    client_geometry "$window"
    for _ in $(seq "$TRIES"); do
        shot
        top=$("$PROBE" top "$WORK/shot.png" "$X" "$Y" "$((Y + 80))" "$picture")
        if [ "$top" -ge 0 ]; then
            BOARD_X=$X
            BOARD_Y=$top
            differ=$("$PROBE" same "$WORK/shot.png" "$BOARD_X" "$BOARD_Y" "$picture")
            [ "$differ" = 0 ] && return 0
            differ="$differ pixels"
        fi
        sleep 0.05
    done
    fail "$what: the board differs from the game as drawn ($differ)"
}

# Waits until the main window's board is the start of a square game of this
# many players, whole: what is counted against it later is then the game's
# own doing, never a board still being drawn.
wait_start() {
    picture_of "$1"
    board_matches "$MAIN" "$WORK/game.png" "the start of a game of $1"
}

# Centre of star cell (x, y) at the scale of a 1024-pixel screen.
star_xy() {
    local x=$1 y=$2
    STAR_X=$((50 + (x - 1) * 32 + (y % 2) * 16))
    STAR_Y=$(awk -v y="$y" 'BEGIN { v = 8 + y * 32 * sqrt(3) / 2; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }')
}
