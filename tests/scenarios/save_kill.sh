#!/usr/bin/env bash
# Saving is crash-proof: a headless run saves two different states into slot 1 in turn, over
# and over, and is killed (SIGKILL) at random moments. After every kill the slot file must be
# one of the two complete records byte for byte (or still absent when the kill came before the
# first save), and whatever a kill leaves behind must not stop the next run from loading and
# saving.
#
#   save_kill.sh MAVELT [KILLS] [SEED]
set -u
mavelt="$1"
kills="${2:-200}"
RANDOM="${3:-13}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Two states of different sizes, each saved at its own statement. The waits move the virtual
# clock, so that --until-ms stops a run after the first save (5 s: the game starts well within
# that) or the second (15 s).
game="$work/game"
mkdir -p "$game"
cat > "$game/0.txt" <<'EOF'
*define
game
*start
loadgame 1
*loop
mov %1,1:mov $1,"first":mov $2,""
savegame 1
wait 10000
mov %1,2:mov $1,"the second state, longer so that the record is longer":mov $2,"x"
savegame 1
wait 10000
goto *loop
EOF

# The two records, each written by a run that stops after it.
for n in 1 2; do
  mkdir -p "$work/ref$n"
  "$mavelt" --headless --until-ms "$((n * 10000 - 5000))" --save-dir "$work/ref$n" --dump "$work/ref$n.json" "$game"
  [ -s "$work/ref$n/save1.dat" ] || { echo "FAIL: no record from the reference run $n"; exit 1; }
done
cmp -s "$work/ref1/save1.dat" "$work/ref2/save1.dat" && { echo "FAIL: the two states save alike"; exit 1; }

# How long a run takes to its first save, so that the kills fall on the saving loop.
saves="$work/saves"
mkdir -p "$saves"
start=$(date +%s%N)
"$mavelt" --headless --until-ms 5000 --save-dir "$work/timing" "$game" 2>/dev/null
first_save_ms=$((($(date +%s%N) - start) / 1000000))

torn=0
absent=0
for ((i = 1; i <= kills; i++)); do
  had_slot=0
  [ -e "$saves/save1.dat" ] && had_slot=1
  "$mavelt" --headless --until-ms 2000000000 --save-dir "$saves" "$game" 2>/dev/null &
  pid=$!
  # Up to the time of the first save and 25 ms beyond, in steps of a millisecond.
  delay=$((RANDOM % (first_save_ms + 25)))
  sleep "$(printf '0.%03d' "$delay")"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ ! -e "$saves/save1.dat" ]; then
    [ "$had_slot" -eq 1 ] && fail "kill $i (after ${delay} ms) lost the slot file"
    absent=$((absent + 1))
  elif ! cmp -s "$saves/save1.dat" "$work/ref1/save1.dat" &&
    ! cmp -s "$saves/save1.dat" "$work/ref2/save1.dat"; then
    torn=$((torn + 1))
    cp "$saves/save1.dat" "$work/torn.dat"
    fail "kill $i (after ${delay} ms) left a slot file that is neither record ($(stat -c %s "$saves/save1.dat") bytes)"
  fi
done
[ "$absent" -lt "$kills" ] || fail "no kill came after the first save"

# The next run starts over what the kills left: it loads the slot (the loaded run goes on
# saving), shows no box, warns of nothing, and its own slot file is whole. The temporaries of
# runs killed while writing go at its first write, once they are a minute old.
left_by_kills=$(find "$saves" -name 'save1.dat?*' | wc -l)
find "$saves" -name 'save1.dat?*' -exec touch -d '2 minutes ago' {} +
"$mavelt" --headless --until-ms 45000 --save-dir "$saves" --dump "$work/next.json" "$game"
grep -q '"exit": "timeout"' "$work/next.json" || fail "the next run: $(head -c 400 "$work/next.json")"
grep -q '"boxes": \[\]' "$work/next.json" || fail "the next run showed a box: $(grep boxes "$work/next.json")"
grep -q '"warnings": \[\]' "$work/next.json" || fail "the next run warned: $(grep warnings "$work/next.json")"
cmp -s "$saves/save1.dat" "$work/ref1/save1.dat" || cmp -s "$saves/save1.dat" "$work/ref2/save1.dat" ||
  fail "the next run's slot file is neither record"
leftover=$(find "$saves" -name 'save1.dat?*' | wc -l)
[ "$leftover" -eq 0 ] || fail "$leftover temporary files of killed runs are still there"
echo "$kills kills (first save after about ${first_save_ms} ms): $absent before the first save, $torn torn, $left_by_kills temporaries left and removed by the next run"

# A truncated slot is refused with the error box, and the game goes on at the statement after
# `loadgame` with its variables as they were.
head -c 100 "$work/ref2/save1.dat" > "$saves/save1.dat"
"$mavelt" --headless --until-ms 5000 --save-dir "$saves" --dump "$work/cut.json" "$game"
grep -q '"boxes": \[{"title": "エラー", "text": "セーブデータが壊れています。' "$work/cut.json" ||
  fail "a cut slot file is not refused with the error box: $(grep boxes "$work/cut.json")"
grep -q '"exit": "timeout"' "$work/cut.json" || fail "the game does not go on after a refused slot"
cmp -s "$saves/save1.dat" "$work/ref1/save1.dat" || fail "the game after the refusal did not save its first state"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every slot file was one of the two records"
