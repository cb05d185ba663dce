#!/usr/bin/env bash
# Installation: `cmake --install` lays out the game, its desktop entry and its
# icons; the Debian package carries them with the right dependencies, and the
# game it carries starts.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/gubra bin/gubra-selfplay bin/gubra-server share/applications/gubra.desktop \
         share/metainfo/cz.gubra.Gubra.metainfo.xml share/mime/packages/gubra.xml \
         share/icons/hicolor/32x32/apps/gubra.png share/icons/hicolor/16x16/apps/gubra.png; do
    [ -s "$work/prefix/$f" ] || fail "$f not installed"
done
desktop-file-validate "$work/prefix/share/applications/gubra.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/prefix/share/metainfo/cz.gubra.Gubra.metainfo.xml" >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net "$work/prefix/share/metainfo/cz.gubra.Gubra.metainfo.xml")"
grep -qx 'Exec=gubra %f' "$work/prefix/share/applications/gubra.desktop" || fail "desktop Exec"
grep -qx 'MimeType=application/x-gubra;' "$work/prefix/share/applications/gubra.desktop" ||
    fail "desktop MimeType"
# The file type is sound: the MIME database takes it and knows saved games.
update-mime-database "$work/prefix/share/mime" || fail "update-mime-database"
grep -q '\*\.gubra' "$work/prefix/share/mime/globs2" || fail "no *.gubra in the MIME database"
[ -s "$work/prefix/share/mime/application/x-gubra.xml" ] || fail "no application/x-gubra type"
grep -qx 'Icon=gubra' "$work/prefix/share/applications/gubra.desktop" || fail "desktop Icon"
"$work/prefix/bin/gubra-selfplay" --board star --players 3 --max-moves 3 >/dev/null || fail "installed selfplay"
# A bad option ends the installed host at once, with its own exit status.
status=0
"$work/prefix/bin/gubra-server" --board star --players 3 >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "installed server: exit $status on a missing --remote"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack"
deb=$(ls "$work"/package/gubra_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6; do
    [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
[[ "$contents" == *./usr/share/applications/gubra.desktop* ]] || fail "no desktop entry in the package"
[[ "$contents" == *./usr/bin/gubra* ]] || fail "no game in the package"
[[ "$contents" == *./usr/share/metainfo/cz.gubra.Gubra.metainfo.xml* ]] || fail "no metainfo in the package"
[[ "$contents" == *./usr/share/mime/packages/gubra.xml* ]] || fail "no file type in the package"
"$work/prefix/bin/gubra" --version | grep -qx 'gubra [0-9.]*' || fail "gubra --version"
"$work/prefix/bin/gubra" --help >/dev/null || fail "gubra --help"
dpkg-deb -x "$deb" "$work/root"
GUBRA_BIN="$work/root/usr/bin/gubra" bash "$here/e2e/startup_test.sh" "$build"
echo "install: passed"
