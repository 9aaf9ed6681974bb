# What the scenarios under a virtual X server share; sourced, after `set -u`.
#   xvfb_require TOOL...   exits 77 (skipped) when a tool is missing
#   xvfb_session NAME      a temporary folder TMP, removed at exit with the processes whose ids
#                          are in GAME_PID, WM_PID and XVFB_PID
#   xvfb_start             starts Xvfb (1280x1024) and points DISPLAY at it; 77 when it fails
#   wait_for CMD TENTHS    waits up to TENTHS tenths of a second for CMD to succeed
#   main_window            the id of the mapped window of class mavelt
#   geometry_of ID         its position and size on the screen: "X Y W H"

SKIP=77

xvfb_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit $SKIP
    fi
  done
}

xvfb_cleanup() {
  local pid
  for pid in $GAME_PID $WM_PID $XVFB_PID; do
    kill "$pid" 2>/dev/null
  done
  sleep 0.2
  for pid in $GAME_PID $WM_PID $XVFB_PID; do
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$TMP"
}

xvfb_session() {
  TMP=$(mktemp -d "/tmp/mavelt-$1-XXXXXX")
  XVFB_PID=""
  WM_PID=""
  GAME_PID=""
  trap xvfb_cleanup EXIT
}

wait_for() {
  local tries=$2
  while ((tries-- > 0)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

xvfb_start() {
  : >"$TMP/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  if ! wait_for '[ -s "$TMP/display" ]' 50; then
    echo "SKIP: Xvfb did not start"
    exit $SKIP
  fi
  export DISPLAY=":$(head -n1 "$TMP/display")"
}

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
