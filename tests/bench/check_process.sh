#!/usr/bin/env bash
# mavelt-check against the engine's own load of the same generated game: 100,000 and
# 1,000,000 script lines in ten files, a label every 200 lines, the everyday commands (values,
# conditions, pictures, sprites, sounds, choices, calls, display text). The engine's run is
# `mavelt --headless` on the game, whose start label ends at once: loading the program, the
# script and its label table, the definition block and the shutdown. Both are timed as whole
# processes (the best of RUNS) with their peak memory (maximum resident set size).
#
# Usage: check_process.sh BUILD_DIR [RUNS]. Prints one line per size and program: seconds,
# peak MiB, and the checker's time and memory as a multiple of the engine's.

set -eu
BUILD=${1:?usage: check_process.sh BUILD_DIR [RUNS]}
RUNS=${2:-3}
TMP=$(mktemp -d /tmp/mavelt-check-bench-XXXXXX)
trap 'rm -rf "$TMP"' EXIT

make_game() {
  python3 - "$1" "$2" <<'PY'
import os, sys
game, lines = sys.argv[1], int(sys.argv[2])
os.makedirs(game, exist_ok=True)
for name in ("bg.jpg", "star.png", "se.wav"):
    open(os.path.join(game, name), "wb").write(b"x")
body = [
    "mov %1,%1+1", "if %1>10 mov %2,0:add %3,%1*2", "bg \"bg.jpg\",10",
    "lsp 1,\":a;star.png\",10,20", "msp 1,5,5", "dwave 1,\"se.wav\"", "gosub *sub",
    "\u3053\u3093\u306b\u3061\u306f\u3001$1\u3055\u3093\u3002@", "mov $1,\"\u540d\u524d\"+\"x\"",
    "; a comment line", "print 10", "itoa $2,%1", "wait 10",
]
files = 10
per_file = lines // files
label = 0
for f in range(files):
    out = []
    if f == 0:
        out += ["*define", "effect 10,10,500", "game", "*start", "if %0==1 goto *s0", "end"]
    while len(out) < per_file - (2 if f == files - 1 else 0):
        if len(out) % 200 == 0 or (f == 0 and label == 0):
            out.append(f"*s{label}")
            label += 1
        else:
            out.append(body[len(out) % len(body)])
    if f == files - 1:
        out += ["*sub", "return"]
    with open(os.path.join(game, f"{f}.txt"), "wb") as w:
        w.write(("\n".join(out) + "\n").encode("cp932"))
PY
}

# Best wall time (s) and the peak memory (KiB) of that run.
measure() {
  local best="" mem=""
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %M" -o "$TMP/time" "$@" >/dev/null 2>&1 || true
    read -r t m <"$TMP/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t mem=$m; fi
  done
  echo "$best $mem"
}

for lines in 100000 1000000; do
  make_game "$TMP/g$lines" "$lines"
  read -r et em < <(measure "$BUILD/mavelt" --headless "$TMP/g$lines")
  read -r ct cm < <(measure "$BUILD/mavelt-check" "$TMP/g$lines")
  problems=$("$BUILD/mavelt-check" "$TMP/g$lines" | tail -1)
  awk -v n="$lines" -v et="$et" -v em="$em" -v ct="$ct" -v cm="$cm" 'BEGIN {
    printf "%8d lines  engine load %6.2f s %7.1f MiB   mavelt-check %6.2f s %7.1f MiB   (x%.2f time, x%.2f memory)\n",
           n, et, em / 1024, ct, cm / 1024, ct / et, cm / em }'
  echo "          $problems"
done
