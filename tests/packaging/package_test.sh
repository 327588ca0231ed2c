#!/usr/bin/env bash
# Makes the .deb (or takes one already made), checks its dependencies and the files it installs
# (and their metadata with the validators that are installed), then starts the installed program
# from a scratch root.
# Usage: package_test.sh BUILD_FOLDER|PACKAGE.deb APP_ID EXECUTABLE
set -euo pipefail
build=$1 app_id=$2 executable=$3
work=$(mktemp -d)
# The program ends cleanly on SIGTERM (it writes its settings on the way out): wait for it before
# its home goes.
trap 'if [[ -n ${program:-} ]] && kill "$program" 2>/dev/null; then wait "$program" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ $build == *.deb ]]; then
  deb=$build
  [[ -f $deb ]] || fail "$deb does not exist"
else
  cpack --config "$build/CPackConfig.cmake" -B "$work/package" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null
  deb=$(ls "$work"/package/*.deb)
fi
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for needed in libqt6webenginewidgets6 libqt6webenginecore6-bin libqt6widgets6; do
  [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in "usr/bin/$executable" "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
            "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
            "usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
  [[ -f "$root/$file" ]] || fail "the package lacks /$file"
done
# A PNG's width and height are the two big-endian words after its 16-byte signature and chunk header.
size=$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/48x48/apps/$app_id.png" | tr -s ' ')
[[ $size == " 0 0 0 48 0 0 0 48" ]] || fail "the 48 px icon is not 48 x 48 ($size)"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "AppStream metadata"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
fi

# The installed program starts and its engine starts a page for the home address. Name resolution
# is switched off for the engine, so that nothing leaves the machine (the program then shows its
# own view for a site that cannot be reached, which prints no page line).
export HOME="$work/home" QTWEBENGINE_DISABLE_SANDBOX=1
# Quoted: the engine splits its flags at spaces otherwise.
export QTWEBENGINE_CHROMIUM_FLAGS='--host-resolver-rules="MAP * ~NOTFOUND"'
mkdir -p "$HOME"
"$root/usr/bin/$executable" >"$work/out.txt" 2>"$work/err.txt" &
program=$!

# Whether a page process runs below the program: the engine's zygote (a child) forks one for each
# page (a grandchild; its command line stays the zygote's).
has_page_process() {
  ps -eo pid=,ppid= | awk -v root="$program" '
    { parent[$1] = $2 }
    END { for (pid in parent) if (parent[parent[pid]] == root) found = 1; exit found ? 0 : 1 }'
}
for _ in $(seq 1 60); do
  has_page_process && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$program" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the installed program ended"; }
has_page_process || { cat "$work/err.txt" >&2; fail "the installed program started no page"; }
echo "installed program started its page process"
