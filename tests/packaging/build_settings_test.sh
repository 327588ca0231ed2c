#!/usr/bin/env bash
# The build settings are checked when the project is configured and escaped for every file they
# are written into: a home address that is not one, or a name or summary with a control character,
# stops the configuration with a message naming the setting; quotes, backslashes, '&' and letters
# outside ASCII reach the program's C++ literals, the desktop entry and the AppStream metadata as
# they were given.
# Usage: build_settings_test.sh SOURCE_DIR CONFIG_TOOL CXX_COMPILER
set -euo pipefail
source_dir=$1 config_tool=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
count=0
fail() {
  echo "FAIL $1: $2" >&2
  failures=$((failures + 1))
}
# CMake wraps its messages; compare the text with its line breaks and indentation folded.
said() { tr -s ' \n' '  ' <"$1" | grep -qF -- "$2"; }

# refused LABEL MESSAGE SETTINGS...: the configuration stops with MESSAGE (and with $also, when set).
also=""
refused() {
  local label=$1 message=$2
  shift 2
  count=$((count + 1))
  if cmake -S "$source_dir" -B "$work/$label" -G Ninja -DBUILD_TESTING=OFF "$@" >"$work/$label.log" 2>&1; then
    fail "$label" "the configuration was accepted"
  elif ! said "$work/$label.log" "$message" || ! said "$work/$label.log" "$also"; then
    fail "$label" "no message '$message' ... '$also'"
    sed 's/^/  | /' "$work/$label.log" >&2
  else
    echo "ok $label"
  fi
}

home_rule="it must be an https address with a host and a path"
# LABEL | ADDRESS | WHAT THE MESSAGE SAYS
while IFS='|' read -r label address message; do
  also=$message refused "$label" "SITESHELL_HOME_URL is '$address'; $home_rule" -DSITESHELL_HOME_URL="$address"
done <<'EOF'
no-path|https://shop.example.com|
no-host|https:///start|
not-web|ftp://shop.example.com/|
plain-http-elsewhere|http://shop.example.com/|plain http is taken only for this machine
loopback-look-alike|http://127.0.0.1.evil.example/|plain http is taken only for this machine
quote-in-path|https://shop.example.com/a"b|its path, query or fragment holds a character that must be percent-encoded
backslash-in-path|https://shop.example.com/a\b|its path, query or fragment holds a character that must be percent-encoded
quote-in-host|https://shop"example.com/|is not a host name
space-in-host|https://shop example.com/|is not a host name
port-zero|https://shop.example.com:0/|its port must be a number from 1 to 65535
port-too-big|https://shop.example.com:65536/|its port must be a number from 1 to 65535
bad-ipv4|https://300.1.1.1/|is not an IPv4 address
EOF
refused home-with-line-break "SITESHELL_HOME_URL holds a control character (bytes 0x0a" \
  -DSITESHELL_HOME_URL="$(printf 'https://shop.example.com/\nx')"
refused name-with-line-break "SITESHELL_APP_NAME holds a control character (bytes 0x0a" \
  -DSITESHELL_APP_NAME="$(printf 'My Shop\nExec=rm -rf ~')"
refused name-with-tab "SITESHELL_APP_NAME holds a control character (bytes 0x09" -DSITESHELL_APP_NAME="$(printf 'My\tShop')"
refused summary-with-return "SITESHELL_SUMMARY holds a control character (bytes 0x0d" \
  -DSITESHELL_SUMMARY="$(printf 'Shop\rComment=x')"
refused summary-with-next-line "SITESHELL_SUMMARY holds a control character (bytes 0xc2 0x85" \
  -DSITESHELL_SUMMARY="$(printf 'Shop\302\205more')"
refused summary-with-escape "SITESHELL_SUMMARY holds a control character (bytes 0x1b" \
  -DSITESHELL_SUMMARY="$(printf 'Shop \033[31m')"

# Accepted values with the characters that each format treats specially.
name="Kim's Café ü"
summary='Say "hi" to C:\Shop\ and \n it'"'"'s all'
home="https://user@Shop.Example.COM:8443/start;x?a=1&b='2'#top"
count=$((count + 1))
failures_before=$failures
build=$work/good
if ! cmake -S "$source_dir" -B "$build" -G Ninja -DBUILD_TESTING=OFF -DSITESHELL_HOST_CONFIG_TOOL="$config_tool" \
  -DSITESHELL_CONFIG_FILE="$source_dir/examples/full-site.json" -DSITESHELL_APP_NAME="$name" \
  -DSITESHELL_SUMMARY="$summary" -DSITESHELL_HOME_URL="$home" >"$work/good.log" 2>&1; then
  sed 's/^/  | /' "$work/good.log" >&2
  fail accepted "the configuration stopped"
else
  # The program's literals, compiled and printed back.
  cat >"$work/print.cpp" <<'EOF'
#include "build_settings.h"
#include <cstdio>
int main()
{
    std::printf("%s\n%s\n", siteshell::build_settings::kAppName, siteshell::build_settings::kHomeUrl);
}
EOF
  "$cxx" -std=c++20 -I"$build/src/generated" "$work/print.cpp" -o "$work/print" || fail accepted "build_settings.h does not compile"
  [[ $("$work/print") == "$name"$'\n'"$home" ]] || fail accepted "the program's literals: $("$work/print")"

  cmake --build "$build" --target siteshell_desktop_entry >"$work/entry.log" 2>&1 || fail accepted "no desktop entry"
  entry=$(ls "$build"/packaging/*.desktop)
  grep -qxF "Name=$name" "$entry" || fail accepted "the entry's name: $(grep ^Name= "$entry" | head -n 1)"
  grep -qxF 'Comment=Say "hi" to C:\\Shop\\ and \\n it'"'"'s all' "$entry" ||
    fail accepted "the entry's comment: $(grep ^Comment= "$entry")"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail accepted "desktop-file-validate"
  fi

  # The metadata as an XML reader reads it.
  metainfo=$(ls "$build"/packaging/*.metainfo.xml)
  read_back=$(python3 - "$metainfo" <<'EOF'
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
print(root.findtext("name"))
print(root.findtext("summary"))
print(root.findtext("url"))
EOF
) || fail accepted "the metadata is not well-formed XML"
  [[ $read_back == "$name"$'\n'"$summary"$'\n'"$home" ]] || fail accepted "the metadata reads: $read_back"
  if ((failures == failures_before)); then
    echo "ok accepted"
  fi
fi

# The C++ escaping on its own, with what the settings' checks would refuse before it.
count=$((count + 1))
cat >"$work/literals.cmake" <<'EOF'
include("${SOURCE_DIR}/cmake/build_settings.cmake")
set(program "#include <cstdio>\nint main()\n{\n")
foreach(index RANGE 0 7)
  file(READ "${WORK}/value${index}" value)
  siteshell_cxx_string(literal "${value}")
  string(APPEND program "    std::fputs(${literal}, stdout);\n    std::fputs(\"|\", stdout);\n")
endforeach()
file(WRITE "${WORK}/literals.cpp" "${program}}\n")
EOF
values=('"' '\' '\"; int injected = 1; //' '*/ ??= ??/' '\x41\101\u00e9' "$(printf 'line\nbreak\ttab')" 'Grüße 東京' '')
expected=""
for index in "${!values[@]}"; do
  printf '%s' "${values[$index]}" >"$work/value$index"
  expected+="${values[$index]}|"
done
if ! cmake -DSOURCE_DIR="$source_dir" -DWORK="$work" -P "$work/literals.cmake" ||
  ! "$cxx" -std=c++20 -Wall -Werror "$work/literals.cpp" -o "$work/literals"; then
  fail literals "the escaped literals do not compile"
  cat "$work/literals.cpp" >&2
elif [[ $("$work/literals") != "$expected" ]]; then
  fail literals "printed back as $("$work/literals")"
else
  echo "ok literals"
fi

echo "$count cases, $failures failures"
((failures == 0))
