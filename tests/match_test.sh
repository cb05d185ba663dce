#!/usr/bin/env bash
# A short match per set-up: Pokročilý and Mistr end every game, never
# stopped by the move limit, and resign only by the last resort, when their
# pieces keep another from finishing. (Long matches are run by hand; see
# docs/tools.md.)
set -euo pipefail
build=${1:?build directory}
fail=0
for setup in "square 1 3" "star 1 3" "square 2 3,2" "star 3 3,2,2" "square 4 3,2,2,2"; do
    set -- $setup
    table=$("$build/gubra-match" --board "$1" --players "$2" --levels "$3" --games 2 --jobs 2)
    echo "$table"
    # Columns: level, name, games, first, ahead, mean place, finished, resigned,
    # last resort, stopped.
    echo "$table" | awk '$1 == 2 || $1 == 3 { if ($7 + $8 != $3 || $8 != $9 || $10 != 0) bad = 1 }
                         /^last resort taken/ { bad = 1 }
                         END { exit bad }' || { echo "FAIL: $setup"; fail=1; }
done
exit $fail
