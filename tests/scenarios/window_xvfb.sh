#!/usr/bin/env bash
# The real window under a virtual X server: the window has the game's size plus the menu bar,
# Alt+Enter switches to full screen and back (to the same place and size), closing asks the
# quit question and "いいえ" keeps the game running, an idle game uses next to no CPU, "はい"
# ends it with exit 0, and an open drop-down of the menu bar keeps Escape and clicks from the
# game.
#
# Usage: window_xvfb.sh MAVELT_BINARY. Exits 77 (skipped) when Xvfb or the X tools are missing,
# or when a check could not run here (no window manager for full screen, no waiting command).

set -u
MAVELT=${1:?usage: window_xvfb.sh MAVELT_BINARY}
. "$(dirname "$0")/xvfb_session.sh"
xvfb_require Xvfb xwininfo xdotool xwd convert
xvfb_session xvfb

failures=0
skipped=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
skip() {
  echo "SKIP: $*"
  skipped=1
}

# The game: a command that waits for the player, found by asking the headless runner.
GAME=$TMP/game
mkdir -p "$GAME"
WAIT_COMMAND=""
for candidate in "click" "lrclick" "wait 600000" "waittimer 600000"; do
  printf '*define\r\ngame\r\n*start\r\n%s\r\nend\r\n' "$candidate" >"$GAME/0.txt"
  XDG_RUNTIME_DIR=$TMP "$MAVELT" --headless --until-ms 2000 --dump "$TMP/probe.json" "$GAME" \
    >/dev/null 2>&1
  if grep -Eq '"exit": *"(idle|timeout)"' "$TMP/probe.json" 2>/dev/null; then
    WAIT_COMMAND=$candidate
    break
  fi
done
if [ -z "$WAIT_COMMAND" ]; then
  # Without a waiting command the window is still opened; the game then ends with an error box.
  printf '*define\r\ngame\r\n*start\r\nend\r\n' >"$GAME/0.txt"
fi

xvfb_start
export SDL_RENDER_DRIVER=software
export XDG_RUNTIME_DIR=$TMP
# Under AddressSanitizer: SDL unloads the X11 libraries it opened before the leak check runs,
# so their small leaks cannot be named or suppressed; the leak check is left to the unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Full screen needs a window manager that knows the full-screen state.
if command -v openbox >/dev/null 2>&1; then
  XDG_CONFIG_HOME=$TMP/config openbox >"$TMP/wm.log" 2>&1 &
  WM_PID=$!
  sleep 0.5
fi

if [ -z "$WAIT_COMMAND" ]; then
  "$MAVELT" "$GAME" >"$TMP/game.log" 2>&1 &
  GAME_PID=$!
  if wait_for 'xdotool search --class mavelt >/dev/null 2>&1' 50; then
    echo "ok: the window opens"
  else
    fail "no window appeared"
  fi
  kill "$GAME_PID" 2>/dev/null
  skip "no command that waits for the player exists yet: full screen, close and CPU not checked"
  exit $([ $failures -eq 0 ] && echo $SKIP || echo 1)
fi

"$MAVELT" "$GAME" >"$TMP/game.log" 2>&1 &
GAME_PID=$!

# Sum of the red, green and blue of a pixel of the screen.
pixel() {
  xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -format '%[fx:int(255*(r+g+b))]' info:
}
size_of() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w " " h}'; }
# Waits until the window manager has stopped moving the window (three equal readings).
settle() {
  local last="" same=0 now tries=50
  while ((tries-- > 0 && same < 3)); do
    now=$(geometry_of "$1")
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last=$now
    sleep 0.1
  done
}

if ! wait_for 'WIN=$(main_window)' 50; then
  fail "no window appeared"
  cat "$TMP/game.log"
  exit 1
fi
sleep 1
read -r width height <<<"$(size_of "$WIN")"
# 640 by 480 at scale 1 on this desktop, with the menu bar's rows above the picture.
if [ "$width" -eq 640 ] && [ "$height" -gt 480 ] && [ "$height" -le 520 ]; then
  echo "ok: window ${width}x${height}"
else
  fail "window is ${width}x${height}, expected 640 wide and a little over 480 high"
fi

if [ -n "$WM_PID" ]; then
  # Placed away from the centre first, so that a window centred again on the way back shows.
  xdotool windowmove "$WIN" 100 80
  settle "$WIN"
  placed=$(geometry_of "$WIN")
  xdotool windowfocus --sync "$WIN" 2>/dev/null
  xdotool key --clearmodifiers alt+Return
  if wait_for '[ "$(size_of "$WIN")" = "1280 1024" ]' 80; then
    echo "ok: Alt+Enter gives full screen"
  else
    fail "full screen is $(size_of "$WIN"), expected 1280 1024"
  fi
  # The menu bar shows in full screen only while the pointer is in the top rows. The game
  # screen is black; the bar is not.
  # The pointer is moved again on every try: a move that lands while the display is still
  # switching can be lost on a busy machine.
  if wait_for 'xdotool mousemove 640 900; [ "$(pixel 1200 4)" = "0" ]' 50; then
    echo "ok: the menu bar hides below the top rows"
  else
    fail "the menu bar shows with the pointer low in full screen"
  fi
  if wait_for 'xdotool mousemove 640 3; xdotool mousemove 640 2; [ "$(pixel 1200 4)" != "0" ]' 50; then
    echo "ok: the menu bar shows in the top rows"
  else
    fail "the menu bar stays hidden with the pointer in the top rows"
  fi
  xdotool mousemove 640 900
  xdotool key --clearmodifiers alt+Return
  if wait_for '[ "$(size_of "$WIN")" = "$width $height" ]' 80; then
    echo "ok: Alt+Enter returns to the window"
  else
    fail "back in window mode the window is $(size_of "$WIN")"
  fi
  settle "$WIN"
  if [ "$(geometry_of "$WIN")" = "$placed" ]; then
    echo "ok: the window comes back where and as large as it was ($placed)"
  else
    fail "the window stood at $placed before full screen and at $(geometry_of "$WIN") after it"
  fi

  # Choosing 画面 > フルスクリーン on the menu bar posts the full-screen command. The item is
  # clicked once its popup shows (the picture under it is black, the popup is not).
  settle "$WIN"
  read -r wx wy _ <<<"$(geometry_of "$WIN")"
  xdotool mousemove --window "$WIN" 14 8 click 1
  wait_for '[ "$(pixel $((wx + 90)) $((wy + 32)))" != "0" ]' 30
  xdotool mousemove --window "$WIN" 40 32 click 1
  if wait_for '[ "$(size_of "$WIN")" = "1280 1024" ]' 80; then
    echo "ok: the menu item フルスクリーン gives full screen"
  else
    fail "choosing フルスクリーン left the window at $(size_of "$WIN")"
  fi
  xdotool key --clearmodifiers alt+Return
  wait_for '[ "$(size_of "$WIN")" = "$width $height" ]' 80
  settle "$WIN"
else
  skip "openbox is not installed: full screen not checked"
fi

# The quit question: its window carries the title "終了確認".
question_box() { xwininfo -root -tree | awk '/"終了確認"/ {print $1; exit}'; }
close_main_window() {
  settle "$WIN"
  if [ -n "$WM_PID" ]; then
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
  else
    # No window manager to send the close request: choose 終了 on the menu bar (same sequence).
    xdotool mousemove --window "$WIN" 630 8 click 1
  fi
}

close_main_window
if wait_for 'BOX=$(question_box); [ -n "$BOX" ]' 50; then
  echo "ok: closing asks 終了しますか？"
  xdotool windowfocus --sync "$BOX" 2>/dev/null
  xdotool key Escape
  if wait_for '[ -z "$(question_box)" ]' 80 && sleep 0.5 && kill -0 "$GAME_PID" 2>/dev/null; then
    echo "ok: いいえ keeps the game running"
  else
    fail "the game did not survive いいえ"
  fi
else
  fail "no quit question appeared"
fi

if kill -0 "$GAME_PID" 2>/dev/null; then
  ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
  sleep 0.5
  before=$(ticks)
  sleep 2
  after=$(ticks)
  hz=$(getconf CLK_TCK)
  # Under a tenth of one core over the two seconds.
  limit=$((2 * hz / 10))
  used=$((after - before))
  if [ "$used" -lt "$limit" ]; then
    echo "ok: idle CPU $used ticks in 2 s (limit $limit)"
  else
    fail "idle game used $used ticks of CPU in 2 s (limit $limit)"
  fi

  close_main_window
  if wait_for 'BOX=$(question_box); [ -n "$BOX" ]' 50; then
    xdotool windowfocus --sync "$BOX" 2>/dev/null
    xdotool key Return
    if wait_for '! kill -0 "$GAME_PID" 2>/dev/null' 50; then
      wait "$GAME_PID"
      code=$?
      GAME_PID=""
      if [ "$code" -eq 0 ]; then
        echo "ok: はい ends the game with exit 0"
      else
        fail "the game ended with exit $code after はい"
      fi
    else
      fail "the game still runs after はい"
    fi
  else
    fail "no quit question the second time"
  fi
fi

# The menu bar's drop-downs, in a second game: a page that waits, a right-click menu with two
# items and, after the page, a white screen. While a drop-down is open, Escape and a right
# click only close it (no right-click menu), and a left click outside closes it without
# clicking the game (the screen stays black).
menu_game() {
  mkdir -p "$TMP/menus"
  # あ, a page wait; the screen turns white; い, a page wait.
  printf '*define\r\nrmenu "SAVE",save,"EXIT",end\r\ngame\r\n*start\r\n\x82\xa0\\\r\n' \
    >"$TMP/menus/0.txt"
  printf 'bg white,1\r\n\x82\xa2\\\r\nend\r\n' >>"$TMP/menus/0.txt"
  "$MAVELT" "$TMP/menus" >"$TMP/game.log" 2>&1 &
  GAME_PID=$!
  if ! wait_for 'WIN=$(main_window)' 50; then
    fail "no window appeared for the menu game"
    return
  fi
  settle "$WIN"
  read -r wx wy _ <<<"$(geometry_of "$WIN")"
  # Brightness (the brightest pixel, or the mean) of the picture's middle rows, where the
  # right-click menu's items show and no drop-down reaches.
  middle() {
    xwd -root -silent | convert xwd:- -crop "640x240+$wx+$((wy + 140))" \
      -format "%[fx:int(255*${1:-maxima})]" info:
  }
  # The drop-down of 画面 under its entry: the picture there is black, the drop-down is not.
  dropdown_open() { [ "$(pixel $((wx + 90)) $((wy + 32)))" != "0" ]; }
  open_dropdown() {
    xdotool mousemove --window "$WIN" 14 8 click 1
    wait_for dropdown_open 30
  }
  # Waits a moment for the game to react (it must not), then reads the picture.
  quiet_middle() {
    sleep 1
    middle
  }
  xdotool windowfocus --sync "$WIN" 2>/dev/null
  if ! open_dropdown; then
    fail "the drop-down of 画面 did not open"
    return
  fi
  xdotool mousemove --window "$WIN" 320 300
  xdotool key Escape
  if wait_for '! dropdown_open' 30 && [ "$(quiet_middle)" = "0" ]; then
    echo "ok: Escape closes an open drop-down and opens no right-click menu"
  else
    fail "Escape with the drop-down open: drop-down open? $(dropdown_open && echo yes || echo no), middle of the picture $(middle)"
  fi
  for place in "on the drop-down:40 32" "over the picture:320 300"; do
    open_dropdown
    read -r x y <<<"${place#*:}"
    xdotool mousemove --window "$WIN" "$x" "$y" click 3
    if wait_for '! dropdown_open' 30 && [ "$(quiet_middle)" = "0" ]; then
      echo "ok: a right click ${place%%:*} closes the drop-down and opens no right-click menu"
    else
      fail "right click ${place%%:*}: drop-down open? $(dropdown_open && echo yes || echo no), middle of the picture $(middle)"
    fi
  done
  open_dropdown
  xdotool mousemove --window "$WIN" 320 300 click 1
  if wait_for '! dropdown_open' 30 && [ "$(quiet_middle)" = "0" ]; then
    echo "ok: a left click outside closes the drop-down without clicking the game"
  else
    fail "left click outside the drop-down: drop-down open? $(dropdown_open && echo yes || echo no), middle of the picture $(middle)"
  fi
  # The same presses with no drop-down open do reach the game: the checks above could fail.
  xdotool key Escape
  if wait_for '[ "$(middle)" != "0" ]' 30; then
    echo "ok: Escape at the page opens the right-click menu"
  else
    fail "Escape at the page opened no right-click menu"
  fi
  xdotool click 3
  wait_for '[ "$(middle)" = "0" ]' 30
  xdotool click 1
  # White under the text window's shade.
  if wait_for '[ "$(middle mean)" -gt 100 ]' 30; then
    echo "ok: a left click at the page goes on to the white screen"
  else
    fail "a left click at the page did not go on (middle of the picture $(middle mean))"
  fi
  kill "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
}
if [ "$WAIT_COMMAND" = "click" ]; then
  menu_game
else
  skip "no click wait: the drop-down checks not made"
fi

if [ $failures -ne 0 ]; then
  echo "--- game output"
  cat "$TMP/game.log"
  exit 1
fi
[ $skipped -eq 0 ] || exit $SKIP
exit 0
