#!/usr/bin/env bash
# CPU of a window waiting for a click: mavelt plays a game that waits at `click` in a real
# window under a virtual X server, and after it settles the process's CPU time is read over
# SECONDS seconds (all threads), with the main thread's wake-ups and failing system calls
# counted by strace.
#
# Usage: idle_cpu.sh MAVELT_BINARY [SECONDS]. Needs Xvfb; strace for the counts.

set -eu
MAVELT=${1:?usage: idle_cpu.sh MAVELT_BINARY [SECONDS]}
SECONDS_MEASURED=${2:-20}
TMP=$(mktemp -d /tmp/mavelt-idle-XXXXXX)
XVFB_PID=""
GAME_PID=""
cleanup() {
  for pid in $GAME_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
  sleep 0.2
  [ -n "${KEEP_STRACE:-}" ] && cp "$TMP/strace" "$KEEP_STRACE" 2>/dev/null; rm -rf "$TMP"
}
trap cleanup EXIT

mkdir -p "$TMP/game"
printf '*define\r\ngame\r\n*start\r\nclick\r\nend\r\n' >"$TMP/game/0.txt"
: >"$TMP/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$TMP/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$TMP/display")" SDL_RENDER_DRIVER=software XDG_RUNTIME_DIR=$TMP
"$MAVELT" "$TMP/game" >/dev/null 2>&1 &
GAME_PID=$!
sleep 3

ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
# Each thread's name and its context switches so far (a sleeping thread that wakes switches).
switches() {
  for t in /proc/"$GAME_PID"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
      "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status")"
  done | sort
}
hz=$(getconf CLK_TCK)
switches >"$TMP/switches.before"
before=$(ticks)
sleep "$SECONDS_MEASURED"
after=$(ticks)
switches >"$TMP/switches.after"
awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_MEASURED" \
  'BEGIN {printf "idle CPU: %.2f %% of a core over %d s\n", 100 * t / hz / s, s}'
# Threads that woke during the measurement (the main thread's id is the process id).
join "$TMP/switches.before" "$TMP/switches.after" |
  awk -v s="$SECONDS_MEASURED" -v main="$GAME_PID" '$5 > $3 {
         printf "  thread %s%s: %.1f wake-ups/s\n", $2, $1 == main ? " (main)" : "", ($5 - $3) / s
       }'

if command -v strace >/dev/null 2>&1; then
  # The main thread only (its id is the process id): wake-ups are its returns from poll.
  timeout 10 strace -qq -p "$GAME_PID" -c -o "$TMP/strace" >/dev/null 2>&1 || true
  awk 'NR > 2 && $1 ~ /^[0-9.]+$/ {
         calls = $4; errors = NF == 6 ? $5 : 0
         if ($NF ~ /poll|select/) wakes += calls
         total += calls; failed += errors
       }
       END {printf "main thread: %.0f system calls/s, %.0f failing, %.0f poll/select a second\n",
            total / 10, failed / 10, wakes / 10}' "$TMP/strace"
fi
