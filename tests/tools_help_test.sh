#!/usr/bin/env bash
# The tools answer --help (or -h, also among other options) with their usage
# and what each option does on standard output, and end well; a wrong option
# is still refused, its name and the usage on standard error, status 2.
set -euo pipefail
build=${1:?build directory}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Each row: the tool, whether its help names the strength of a seat nobody
# named (the tools' own: Začátečník), and its arguments.
while read -r tool unnamed args; do
    status=0
    # shellcheck disable=SC2086
    "$build/$tool" $args >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 0 ] || fail "$tool $args: status $status"
    head -1 "$work/out" | grep -q "^usage: $tool " || fail "$tool $args: no usage: $(cat "$work/out")"
    grep -q -- '^  --help ' "$work/out" || fail "$tool $args: the options are not told"
    [ "$unnamed" = no ] || grep -q 'plays 1 Začátečník' "$work/out" ||
        fail "$tool $args: the unnamed seat's strength is not told"
    [ -s "$work/err" ] && fail "$tool $args: said on standard error: $(cat "$work/err")"
done <<'ROWS'
gubra-server yes --help
gubra-server yes --lobby --help
gubra-server yes --board star -h
gubra-match no --help
gubra-match no --board square --games 3 --help
gubra-selfplay yes --help
ROWS

for tool in gubra-server gubra-match gubra-selfplay; do
    status=0
    "$build/$tool" --helps >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 2 ] || fail "$tool --helps: status $status"
    grep -qx "$tool: unknown option '--helps'" "$work/err" || fail "$tool --helps said: $(cat "$work/err")"
    grep -q "^usage: $tool " "$work/err" || fail "$tool --helps: no usage on standard error"
    [ -s "$work/out" ] && fail "$tool --helps: wrote on standard output: $(cat "$work/out")"
done
echo "ok"
