#!/usr/bin/env bash
# The desktop entry made for a site with its own URL scheme and web entries: valid, with the
# scheme handler and the first five web entries as quick actions.
# The quick actions are written at build time by siteshell-config: the one already built (CONFIG_TOOL)
# stands in for the fresh build's own, so that only the entry is built.
# Usage: desktop_entry_test.sh SOURCE_DIR CONFIG_TOOL
set -euo pipefail
source_dir=$1 config_tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source_dir" -B "$work" -G Ninja -DBUILD_TESTING=OFF -DSITESHELL_URL_SCHEME=velmora \
  -DSITESHELL_CONFIG_FILE="$source_dir/examples/full-site.json" -DSITESHELL_HOME_URL=http://127.0.0.1:47312/ \
  -DSITESHELL_HOST_CONFIG_TOOL="$config_tool" >/dev/null
cmake --build "$work" --target siteshell_desktop_entry >/dev/null || fail "the desktop entry was not built"
entry=$(ls "$work"/packaging/*.desktop)
cat "$entry"
grep -qx 'Exec=siteshell %u' "$entry" || fail "the program does not take the address"
grep -qx 'MimeType=x-scheme-handler/velmora;' "$entry" || fail "no scheme handler"
grep -qx 'Actions=entry1;entry2;entry3;entry4;entry5;' "$entry" || fail "not the first five web entries"
grep -qx 'Exec=siteshell "http://127.0.0.1:47312/orders"' "$entry" || fail "an entry's page"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
# A scheme that is not a scheme name stops the configuration with a message.
if cmake -S "$source_dir" -B "$work/bad" -G Ninja -DBUILD_TESTING=OFF -DSITESHELL_URL_SCHEME=My_Shop >"$work/bad.log" 2>&1; then
  fail "SITESHELL_URL_SCHEME=My_Shop was accepted"
fi
grep -q "must be a lower-case scheme name" "$work/bad.log" || fail "no message for a bad scheme"
echo "1 passed, 0 failed"
