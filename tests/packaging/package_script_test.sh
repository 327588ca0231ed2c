#!/usr/bin/env bash
# scripts/package makes the example site's program into a .deb in a fresh build folder: the last
# line it prints is the package, which passes package_test.sh's checks and carries the name,
# identifier, file name, version and maintainer it was given. Paths are given relative to the
# caller's folder, as a site owner types them. A Release build: minutes, even with ccache.
# Usage: package_script_test.sh SOURCE_DIR WORK_FOLDER
set -euo pipefail
source_dir=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cd "$work"
config=$(realpath --relative-to=. "$source_dir/examples/full-site.json")
icon=$(realpath --relative-to=. "$source_dir/packaging/siteshell.svg")

# No --executable: the file name comes from the name.
start=$SECONDS
if ! "$source_dir/scripts/package" "$config" --home http://127.0.0.1:47312/ --name Velmora --icon "$icon" \
    --id com.example.Velmora --version 2.3.4 --maintainer "Velmora Shop <it@velmora.example>" \
    --build-dir build >out.txt 2>err.txt; then
  tail -n 40 out.txt
  cat err.txt >&2
  fail "scripts/package failed"
fi
echo "scripts/package took $((SECONDS - start)) s"
deb=$(tail -n 1 out.txt)
echo "last line: $deb"
[[ $deb == "$work/build/"*.deb && -f $deb ]] || fail "the last line is not a .deb in the given build folder"
grep -q "using 'velmora' (from the name)" err.txt || fail "the derived file name was not announced"
# Only what the package holds was built, not the other tools.
[[ ! -e build/tools/siteshell-demo-server/siteshell-demo-server ]] || fail "the demo server was built too"

"$source_dir/tests/packaging/package_test.sh" "$deb" com.example.Velmora velmora

check_field() { # check_field FIELD EXPECTED
  local value
  value=$(dpkg-deb -f "$deb" "$1")
  [[ $value == "$2" ]] || fail "$1 is '$value', not '$2'"
}
check_field Package velmora
check_field Version 2.3.4
check_field Maintainer "Velmora Shop <it@velmora.example>"
check_field Homepage http://127.0.0.1:47312/

root=$work/root
dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/com.example.Velmora.desktop
metainfo=$root/usr/share/metainfo/com.example.Velmora.metainfo.xml
grep -qx 'Name=Velmora' "$entry" || fail "the desktop entry's name"
grep -qx 'Exec=velmora %u' "$entry" || fail "the desktop entry's command"
grep -qx 'Icon=com.example.Velmora' "$entry" || fail "the desktop entry's icon"
grep -q '<id>com.example.Velmora</id>' "$metainfo" || fail "the AppStream identifier"
grep -q '<release version="2.3.4"' "$metainfo" || fail "the AppStream release"
# The program itself ties its windows to the desktop entry by the identifier.
grep -qaF com.example.Velmora "$root/usr/bin/velmora" || fail "the program does not carry the identifier"
cmp -s "$source_dir/packaging/siteshell.svg" "$root/usr/share/icons/hicolor/scalable/apps/com.example.Velmora.svg" ||
  fail "the scalable icon is not the one given"
echo "the package carries the given settings"

# Again in the same folder, with a new version and no maintainer: the folder is reused (an
# unrelated source is not compiled again), and a setting left out is the project's default again,
# not the one cached from the first run.
if ! "$source_dir/scripts/package" "$config" --home http://127.0.0.1:47312/ --name Velmora --icon "$icon" \
    --id com.example.Velmora --version 2.3.5 --build-dir build >again.txt 2>again-err.txt; then
  tail -n 40 again.txt
  cat again-err.txt >&2
  fail "scripts/package failed the second time"
fi
deb=$(tail -n 1 again.txt)
[[ $deb == "$work/build/packages/velmora_2.3.5_amd64.deb" && -f $deb ]] || fail "the second package is '$deb'"
[[ ! -e $work/build/packages/velmora_2.3.4_amd64.deb ]] || fail "the first package was left beside the second"
! grep -q 'shared_preferences.cpp.o' again.txt || fail "the second run compiled everything again"
check_field Version 2.3.5
check_field Maintainer "Siteshell <packages@example.com>"
echo "a second run reuses the folder and takes the new settings"
