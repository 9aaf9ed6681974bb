#!/usr/bin/env bash
# Whole-process start-up: exec of mavelt --headless to its exit, for a game of 100 script files
# holding 10,000 labels that reads a 50,000-entry archive (tka). The script ends at its first
# game statement, so the time is loading the program and its libraries, the script, the label
# table, the archive index and the shutdown.
#
# Usage: startup_process.sh MAVELT_BINARY [RUNS]. Prints the median and the fastest run in ms
# (hyperfine is used when it is installed, else a loop timed with date), with an empty game and
# `mavelt --version` measured the same way as references, and the number of shared libraries.

set -eu
MAVELT=${1:?usage: startup_process.sh MAVELT_BINARY [RUNS]}
RUNS=${2:-30}
ARC=$(dirname "$MAVELT")/mavelt-arc
FILES=100
LABELS=10000
ENTRIES=50000

TMP=$(mktemp -d /tmp/mavelt-startup-XXXXXX)
trap 'rm -rf "$TMP"' EXIT
GAME=$TMP/game
mkdir -p "$GAME" "$TMP/data/cg"

python3 - "$GAME" "$TMP/data/cg" "$FILES" "$LABELS" "$ENTRIES" <<'PY'
import sys, os
game, data, files, labels, entries = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
per = labels // files
label = 0
for f in range(files):
    with open(os.path.join(game, f"{f}.txt"), "wb") as out:
        if f == 0:
            out.write(b";mode800\n*define\ntka\ngame\n*start\nend\n")
        n = per - (2 if f == 0 else 0)
        for _ in range(n):
            out.write(b"*scene%d\n; a line of commentary that makes the file a realistic size\n"
                      b"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8@\n" % label)
            label += 1
for i in range(entries):
    with open(os.path.join(data, f"e{i:05d}.ogg"), "wb") as out:
        out.write(b"x")
PY
"$ARC" pack "$TMP/data" "$GAME/arc.tka" >/dev/null

export XDG_RUNTIME_DIR=$TMP
mkdir -p "$TMP/empty"
printf '*define\ngame\n*start\nend\n' >"$TMP/empty/0.txt"
CMD="$MAVELT --headless $GAME"
$CMD >/dev/null 2>&1 || { echo "the game does not run: $CMD"; exit 1; }
# A first run writes the settings file; later runs find it unchanged.
"$MAVELT" --headless "$TMP/empty" >/dev/null 2>&1

# Median and fastest of RUNS runs of a command, after 3 warm-up runs.
measure() {
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 3 --runs "$RUNS" --export-json "$TMP/h.json" "$1" >/dev/null
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; t=sorted(r["times"]); print("median %.1f ms, fastest %.1f ms (%d runs, hyperfine)" % (1000*t[len(t)//2], 1000*t[0], len(t)))' "$TMP/h.json"
  else
    for _ in 1 2 3; do $1 >/dev/null 2>&1; done
    times=()
    for ((i = 0; i < RUNS; i++)); do
      start=$(date +%s%N)
      $1 >/dev/null 2>&1
      end=$(date +%s%N)
      times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR]=$1} END {printf "median %.1f ms, fastest %.1f ms (%d runs)\n", t[int((NR+1)/2)]/1000, t[1]/1000, NR}'
  fi
}

echo "game: $(measure "$CMD")"
# References in the same run: an empty game, and the program's start and exit alone.
echo "empty game: $(measure "$MAVELT --headless $TMP/empty")"
echo "--version: $(measure "$MAVELT --version")"
echo "shared libraries: $(ldd "$MAVELT" | wc -l)"
