#!/bin/sh
# Runs one test program on an X server of its own, with Qt's xcb platform: key, focus, mouse
# and selection flows as a desktop delivers them. Xvfb picks a free display itself
# (-displayfd), so tests run side by side without racing for a display number.
# Exit 77 (the test is skipped) when there is no Xvfb.
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" \
  >"$dir/xvfb.log" 2>&1 &
xvfb=$!
read -r display <"$dir/display"
if [ -z "$display" ]; then
  echo "Xvfb did not start:"
  cat "$dir/xvfb.log"
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
