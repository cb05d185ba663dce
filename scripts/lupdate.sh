#!/usr/bin/env bash
# Brings translation files up to date with the texts in the code (Czech is
# the texts' own language): new texts come in unfinished, texts no longer in
# the code go. Usage: bash scripts/lupdate.sh translations/gubra_XX.ts...
# LUPDATE names the lupdate to use (standard: Qt 6's).
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
for ts in "$@"; do
    language=$(basename "$ts" .ts)
    language=${language#gubra_}
    "$lupdate" -silent -source-language cs -target-language "$language" -locations none \
        -no-obsolete -extensions cpp,h rules flow picture dialogs window app -ts "$ts"
done
