#!/usr/bin/env bash
# Runs one test on a virtual X server of its own. Tests run side by side, and on a shared display
# one test's window could take the keyboard focus from another's or lie over it.
# Usage: own_display.sh COMMAND [ARGUMENTS...]
set -euo pipefail

work=$(mktemp -d)
server=""
cleanup() {
  if [[ -n "$server" ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it to the descriptor it is given, so
# two tests starting at once cannot both claim the same number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  if [[ -s "$work/display" ]] && grep -q '^[0-9]\+$' "$work/display"; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own_display.sh: the virtual X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
if ! grep -q '^[0-9]\+$' "$work/display"; then
  echo "own_display.sh: the virtual X server named no display within 5 s" >&2
  exit 1
fi

status=0
DISPLAY=":$(head -n1 "$work/display")" "$@" || status=$?
exit "$status"
