#!/usr/bin/env bash
# An input storm against the real game: thousands of random clicks inside and
# outside the board, keys of all four sets and the menu shortcuts, on both
# boards and with computer seats. The game must stay alive and answer
# throughout, and close cleanly at the end.
source "$(dirname "$0")/lib.sh" "$1"
# About a minute's worth; GUBRA_STORM_EVENTS=2000 (or more) for the full storm.
EVENTS=${GUBRA_STORM_EVENTS:-450}
RANDOM=${GUBRA_STORM_SEED:-20261216}

start_x 1024
xdotool key Num_Lock
start_game

KEYS=(Up Down Left Right End KP_8 KP_2 KP_4 KP_6 KP_0 i m j k Return w z a s space 8 Escape)
SETTINGS=("alt+n t" "alt+n h" "alt+n 1" "alt+n 2" "alt+n 3" "alt+n 4"
          "alt+n p 1" "alt+n p 2" "alt+n p 3" "alt+n p 4")

title_of_top() { xdotool getwindowname "$(top_window)" 2>/dev/null || true; }

# Answers whatever boxes are open: questions with "Storno" (or, right after
# Ctrl+U, either button), the help window with Esc, everything else with "OK".
# Each answered box is waited out, so that the next key finds the next box.
answer_boxes() {
    local after=${1:-} n=0 box
    while [ "$(top_window)" != "$MAIN" ] && [ $n -lt 20 ]; do
        game_running || fail "the game died"
        box=$(top_window)
        case "$(title_of_top)" in
        Potvrzení)
            if [ "$after" = ctrl+u ] && [ $((RANDOM % 2)) -eq 0 ]; then keys Return; else keys Escape; fi
            ;;
        "Gubra - Nápověda") keys Escape ;;
        *) keys Return ;;
        esac
        for _ in $(seq "$TRIES"); do [ "$(top_window)" != "$box" ] && break; sleep 0.05; done
        after=""
        n=$((n + 1))
    done
    [ "$(top_window)" = "$MAIN" ] || fail "boxes keep opening"
}

# The game answers F1 with the help window, or, when a box is open (one
# that the keys before opened too), leaves F1 to the box: either way it has
# read everything sent before.
read_through() {
    xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
    xdotool key F1
    for _ in $(seq "$TRIES"); do
        [ "$(top_window)" != "$MAIN" ] && return 0
        sleep 0.05
    done
    fail "no answer to F1"
}

# The game answers: F1 brings up the help window.
responsive() {
    answer_boxes
    read_through
    answer_boxes
}

sent=0
while [ $sent -lt "$EVENTS" ]; do
    # Now and then a new set-up: board, players and computer seats.
    if [ $((sent % 250)) -eq 0 ]; then
        keys ctrl+u
        read_through
        answer_boxes ctrl+u
        for _ in 1 2 3; do
            # shellcheck disable=SC2086
            keys ${SETTINGS[$((RANDOM % ${#SETTINGS[@]}))]}
            xdotool key Escape Escape
        done
        keys ctrl+n
        read_through
        answer_boxes
    fi
    xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
    batch=()
    events=0
    for _ in $(seq 25); do
        r=$((RANDOM % 100))
        if [ $r -lt 45 ]; then
            # A click on the board, or beside the window.
            if [ $((RANDOM % 5)) -eq 0 ]; then
                batch+=(mousemove $((RANDOM % 240)) $((RANDOM % 100)) click $((RANDOM % 3 + 1)))
            else
                batch+=(mousemove $((BOARD_X + RANDOM % BOARD_SIZE)) $((BOARD_Y + RANDOM % BOARD_SIZE)) click $((RANDOM % 3 + 1)))
            fi
        elif [ $r -lt 90 ]; then
            batch+=(key "${KEYS[$((RANDOM % ${#KEYS[@]}))]}")
        else
            break # a shortcut comes alone, with its box answered
        fi
        events=$((events + 1))
    done
    [ ${#batch[@]} -gt 0 ] && xdotool "${batch[@]}" 2>/dev/null || true
    sent=$((sent + events))
    if [ $r -ge 90 ]; then
        shortcut=$(printf '%s\n' ctrl+n ctrl+u ctrl+z ctrl+y F1 F2 ctrl+k | sed -n "$((RANDOM % 7 + 1))p")
        keys "$shortcut"
        read_through
        answer_boxes "$shortcut"
        sent=$((sent + 1))
    fi
    answer_boxes
    game_running || fail "the game died after $sent events"
    [ $((sent % 200)) -lt 25 ] && responsive
done

responsive
keys ctrl+k
wait_window "Potvrzení"
keys Return
expect_exit 0
echo "storm: $sent events, the game stayed alive and closed cleanly"
