#!/usr/bin/env bash
# The debug window under a virtual X server while its step box waits: the step-execution box
# is ticked in the debug window, a click ends the game's click wait, and the step box then
# shows after the command. The debug window must stay drawn and usable meanwhile: unticking
# its box and answering the step box with Return lets the rest of the script run to its end.
#
# Usage: debug_step_xvfb.sh MAVELT_BINARY. Exits 77 (skipped) when Xvfb or the X tools are
# missing.

set -u
MAVELT=${1:?usage: debug_step_xvfb.sh MAVELT_BINARY}
SKIP=77

for tool in Xvfb xwininfo xdotool xwd convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit $SKIP
  fi
done

TMP=$(mktemp -d /tmp/mavelt-step-XXXXXX)
XVFB_PID=""
GAME_PID=""
cleanup() {
  for pid in $GAME_PID $XVFB_PID; do
    kill "$pid" 2>/dev/null
  done
  sleep 0.2
  for pid in $GAME_PID $XVFB_PID; do
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$TMP"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
  local tries=$2
  while ((tries-- > 0)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

GAME=$TMP/game
mkdir -p "$GAME"
printf '*define\r\ncreatedebugwindow\r\ngame\r\n*start\r\nclick\r\nmov %%1,1\r\nmov %%1,2\r\nend\r\n' \
  >"$GAME/0.txt"

: >"$TMP/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
XVFB_PID=$!
if ! wait_for '[ -s "$TMP/display" ]' 50; then
  echo "SKIP: Xvfb did not start"
  exit $SKIP
fi
export DISPLAY=":$(head -n1 "$TMP/display")"
export SDL_RENDER_DRIVER=software
export XDG_RUNTIME_DIR=$TMP
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

"$MAVELT" --save-dir "$TMP" "$GAME" >"$TMP/game.log" 2>&1 &
GAME_PID=$!

main_window() {
  local id
  for id in $(xdotool search --class mavelt 2>/dev/null); do
    if xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
geometry_of() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
         /Height:/ {h=$2} END {print x " " y " " w " " h}'
}
# The screen's picture of the window as text, one "X,Y: (R,G,B)" line a pixel.
window_pixels() {
  xwd -root -silent | convert xwd:- -crop "${W}x${H}+${X}+${Y}" +repage txt:- 2>/dev/null
}

wait_for 'WIN=$(main_window)' 50 || fail "no window appeared: $(cat "$TMP/game.log")"
sleep 1
read -r X Y W H <<<"$(geometry_of "$WIN")"

# The debug window sits at the window's bottom left, its step box at the start of the last
# line, left of its caption "ステップ実行": found on the picture from the caption's light
# pixels, so that the font's size does not matter.
find_step_box() {
  window_pixels | awk -F'[,: ()]+' -v h="$H" '
    $1 >= 30 && $1 <= 120 && $2 > h - 60 && ($4 + $5 + $6) > 300 {
      if (!miny || $2 < miny) miny = $2
      if ($2 > maxy) maxy = $2
      if (!minx || $1 < minx) minx = $1
    }
    END { if (miny) print int((8 + minx - 4) / 2), int((miny + maxy) / 2) }'
}
read -r BX BY <<<"$(find_step_box)"
[ -n "${BX:-}" ] || fail "no step box found in the debug window"
xdotool mousemove --window "$WIN" "$BX" "$BY" click 1
sleep 0.5
# The click wait ends with a click on the game screen right of the debug window.
xdotool mousemove --window "$WIN" $((W - 40)) 60 click 1
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended without a step box: $(cat "$TMP/game.log")"

# While the step box waits, the debug window takes the pointer: its step box is unticked.
# Then Return answers the step box and nothing stops the script any more.
xdotool mousemove --window "$WIN" "$BX" "$BY" click 1
sleep 0.5
xdotool windowfocus "$WIN" 2>/dev/null
xdotool key Return
if wait_for '! kill -0 "$GAME_PID" 2>/dev/null' 50; then
  echo "ok: the debug window stays usable while the step box waits"
  GAME_PID=""
else
  fail "the game is still stopped: the debug window could not be used while the step box waited"
fi
