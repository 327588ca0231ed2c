#!/usr/bin/env bash
# scripts/package refuses what it cannot use, with a message and an exit status, before anything
# is built: wrong arguments (2) on its own, bad settings (1) with CMake's message from the configure
# step. The identifier and file name it makes up when they are not given get past CMake's checks.
# Usage: package_script_refusals_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script=$source_dir/scripts/package
config=$source_dir/examples/full-site.json
icon=$source_dir/packaging/siteshell.svg
home=http://127.0.0.1:47312/
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
count=0

# run LABEL ARGUMENTS...: runs the script with a build folder of the case's own; sets status.
run() {
  local label=$1
  shift
  status=0
  "$script" --build-dir "$work/$label/build" "$@" </dev/null >"$work/$label.out" 2>"$work/$label.err" || status=$?
}
# CMake wraps its messages; compare the text with its line breaks and indentation folded.
said() { tr -s ' \n' '  ' <"$1" | grep -qF -- "$2"; }
bad() {
  echo "FAIL $1: $2" >&2
  sed 's/^/  | /' "$work/$1.err" >&2
  failures=$((failures + 1))
}

# refused LABEL STATUS MESSAGE ARGUMENTS...
refused() {
  local label=$1 expected=$2 message=$3
  shift 3
  count=$((count + 1))
  mkdir -p "$work/$label"
  run "$label" "$@"
  if ((status != expected)); then
    bad "$label" "exit status $status, not $expected"
  elif ! said "$work/$label.err" "$message"; then
    bad "$label" "no message '$message'"
  elif ((expected == 2)) && ! said "$work/$label.err" "--help"; then
    bad "$label" "no pointer to --help"
  elif ((expected == 1)) && ! said "$work/$label.err" "nothing was built"; then
    bad "$label" "does not say that nothing was built"
  elif [[ -s $work/$label.out ]]; then
    bad "$label" "printed on standard output: $(tail -n 1 "$work/$label.out")"
  elif [[ -e $work/$label/build ]]; then
    bad "$label" "left a build folder"
  else
    echo "ok $label"
  fi
}

refused no-config 2 "no configuration document given" --home "$home" --name Velmora --icon "$icon"
refused two-configs 2 "is one too many" "$config" "$config" --home "$home" --name Velmora --icon "$icon"
refused no-home 2 "--home is missing" "$config" --name Velmora --icon "$icon"
refused no-name 2 "--name is missing" "$config" --home "$home" --icon "$icon"
refused no-icon 2 "--icon is missing" "$config" --home "$home" --name Velmora
refused value-missing 2 "--id needs a value" "$config" --home "$home" --name Velmora --icon "$icon" --id
refused config-not-there 2 "the configuration document '$work/none.json' does not exist" \
  "$work/none.json" --home "$home" --name Velmora --icon "$icon"
refused icon-not-there 2 "the icon 'none.svg' does not exist" "$config" --home "$home" --name Velmora --icon none.svg
refused config-is-folder 2 "is not a file" "$work" --home "$home" --name Velmora --icon "$icon"
refused unknown-option 2 "unknown option '--colour'" "$config" --home "$home" --name Velmora --icon "$icon" --colour red
refused unknown-short-option 2 "unknown option '-n'" "$config" --home "$home" -n Velmora --icon "$icon"
refused no-id-from-loopback 2 "the home address's host 127.0.0.1 is not a domain name" \
  "$config" --home "$home" --name Velmora --icon "$icon"
refused no-id-from-ipv6 2 "the home address's host [::1] is not a domain name" \
  "$config" --home "http://[::1]:8080/" --name Velmora --icon "$icon"
# CMake's checks, with CMake's own words.
refused bad-id 1 "SITESHELL_APP_ID is '1.bad'; it must be in reverse-domain form" \
  "$config" --home "$home" --name Velmora --icon "$icon" --id 1.bad
refused bad-home 1 "SITESHELL_HOME_URL is 'http://shop.example.com/'; it must be an https address" \
  "$config" --home http://shop.example.com/ --name Velmora --icon "$icon" --id com.example.Velmora
refused bad-version 1 "SITESHELL_VERSION is '1'; it must be major.minor" \
  "$config" --home "$home" --name Velmora --icon "$icon" --id com.example.Velmora --version=1
refused bad-executable 1 "SITESHELL_EXECUTABLE is 'My Shop'" \
  "$config" --home "$home" --name Velmora --icon "$icon" --id com.example.Velmora --executable "My Shop"
refused icon-not-svg 1 "it must be an existing SVG file" \
  "$config" --home "$home" --name Velmora --icon "$config" --id com.example.Velmora

# Made-up values: a name with '&' passes the identifier's and the file name's checks and is then
# refused by the next one, so each row shows its values were accepted without building anything.
# LABEL | HOME | NAME | IDENTIFIER | FILE NAME
while IFS='|' read -r label address name id executable; do
  refused "$label" 1 "may not contain <, > or &" "$config" --home "$address" --name "$name" --icon "$icon"
  said "$work/$label.err" "using $id (the home address's host, reversed)" || bad "$label" "not the identifier $id"
  said "$work/$label.err" "using '$executable' (from the name)" || bad "$label" "not the file name $executable"
done <<'EOF'
host|https://shop.example.com/|My Shop & Co|com.example.shop|my-shop-co
port-and-case|https://user@Shop.Example.COM:8443/start?x=1|Velmora & Co|com.example.shop|velmora-co
dash-and-digit|https://my-shop.2go.example/|  Ünïcode  Shop&Co! |example._2go.my_shop|ncode-shopco
underscore|https://velmora.example/|Velmora_2 & Co|example.velmora|velmora2-co
EOF

status=0
"$script" --help >"$work/help.out" 2>&1 || status=$?
count=$((count + 1))
if ((status != 0)) || ! grep -q '^Usage: scripts/package CONFIG.json --home URL' "$work/help.out"; then
  echo "FAIL help: exit status $status" >&2
  failures=$((failures + 1))
fi

echo "$count cases, $failures failures"
((failures == 0))
