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
. "$(dirname "$0")/xvfb_session.sh"
xvfb_require Xvfb xwininfo xdotool xwd convert
xvfb_session step

fail() {
  echo "FAIL: $*"
  exit 1
}

GAME=$TMP/game
mkdir -p "$GAME"
printf '*define\r\ncreatedebugwindow\r\ngame\r\n*start\r\nclick\r\nmov %%1,1\r\nmov %%1,2\r\nend\r\n' \
  >"$GAME/0.txt"

xvfb_start
export SDL_RENDER_DRIVER=software
export XDG_RUNTIME_DIR=$TMP
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

"$MAVELT" --save-dir "$TMP" "$GAME" >"$TMP/game.log" 2>&1 &
GAME_PID=$!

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
