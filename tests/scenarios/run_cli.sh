#!/usr/bin/env bash
# The headless command line as game authors use it: exit codes, the dump, snapshots.
set -u
mavelt="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# game NAME: a game folder under $work with 0.txt from stdin.
game() {
  mkdir -p "$work/$1"
  cat > "$work/$1/0.txt"
}

# PNG width and height from the IHDR chunk.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

printf '*define\ngame\n*start\nend\n' | game minimal
"$mavelt" --headless --dump "$work/minimal.json" "$work/minimal"
code=$?
[ "$code" -eq 0 ] || fail "minimal game exits $code"
grep -q '"exit": "end"' "$work/minimal.json" || fail "minimal dump lacks exit end"
grep -q '"error": null' "$work/minimal.json" || fail "minimal dump has an error"

printf '*define\ngame\n*start\n' | game badword
printf ';first\n;second\nfrobnicate\n' > "$work/badword/1.txt"
"$mavelt" --headless --dump "$work/badword.json" "$work/badword"
code=$?
[ "$code" -eq 1 ] || fail "unknown word exits $code"
grep -q '"title": "構文エラー"' "$work/badword.json" || fail "unknown word title"
grep -q '"message": "不正な命令\\"frobnicate\\"です。"' "$work/badword.json" || fail "unknown word message"
grep -q '1.txt line:3\\n\\n|;first\\n|;second\\n>frobnicate' "$work/badword.json" || fail "unknown word text"

printf ';mode800\n*define\ngame\n*start\nend\n' | game mode800
"$mavelt" --headless --snapshot "end:$work/m800.png" --snapshot "100:$work/m800-100.png" "$work/mode800" ||
  fail "mode800 run"
[ "$(png_size "$work/m800.png")" = "800x600" ] || fail "mode800 end snapshot is $(png_size "$work/m800.png")"
[ "$(png_size "$work/m800-100.png")" = "800x600" ] || fail "mode800 timed snapshot"

printf ';MODE800\n*define\ngame\n*start\nend\n' | game upper
"$mavelt" --headless --snapshot "end:$work/upper.png" "$work/upper" || fail "upper-case header run"
[ "$(png_size "$work/upper.png")" = "640x480" ] || fail ";MODE800 is not a header"

# Waiting with no input left ends as idle; a time limit ends as timeout.
printf '*define\ngame\n*start\n*loop\ndefinereset\n' | game loop
"$mavelt" --headless --until-ms 3000 --dump "$work/loop.json" "$work/loop"
grep -q '"exit": "timeout"' "$work/loop.json" || fail "time limit is not a timeout"
grep -q '"time_ms": 3000' "$work/loop.json" || fail "time limit time"

# A script that never waits cannot reach a time limit: it ends as busy.
printf '*define\ngame\n*start\n*spin\nmov %%1,1\ngoto *spin\n' | game spin
"$mavelt" --headless --until-ms 3000 --dump "$work/spin.json" "$work/spin"
code=$?
[ "$code" -eq 0 ] || fail "a busy run exits $code"
grep -q '"exit": "busy"' "$work/spin.json" || fail "a script that never waits is not ended as busy"

# The dump tells what is heard when the run stops, and the message boxes shown.
printf '*define\ngame\n*start\nloopbgm "a.wav","b.wav"\ndwaveloop 3,"a.wav"\ndwave 4,"a.wav"\nwait 2000\nclick\n' |
  game sound
python3 - "$work/sound" <<'PY'
import struct, sys, wave
for name in ("a.wav", "b.wav"):
    with wave.open(f"{sys.argv[1]}/{name}", "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
        w.writeframes(struct.pack("<h", 1000) * 11025)
PY
"$mavelt" --headless --dump "$work/sound.json" "$work/sound"
grep -q '"loopbgm": \["a.wav", "b.wav"\], "looping_channels": \[3\]' "$work/sound.json" ||
  fail "the dump does not tell the loopbgm and the looping channel heard: $(grep sound "$work/sound.json")"
grep -q '"boxes": \[{"title": "構文エラー", "text": ' "$work/badword.json" ||
  fail "the dump lacks the error box among the boxes shown"

# The bundled demo plays to its end with a few clicks.
demo="$(cd "$(dirname "$0")/../../demo" && pwd)"
for t in $(seq 1000 1000 20000); do echo "$t click 1 1"; done > "$work/demo.txt"
"$mavelt" --headless --input "$work/demo.txt" --save-dir "$work" --dump "$work/demo.json" "$demo"
grep -q '"exit": "end"' "$work/demo.json" || fail "the demo does not play to its end"
grep -q '"春の風が、開け放した窓から静かに流れ込んできた。@", ' "$work/demo.json" ||
  fail "the dump's text lacks the demo's story page"
grep -q '"(桜/さくら)の(花弁/はなびら)が、ひらひらと(舞/ま)い(落/お)ちる。@"' "$work/demo.json" ||
  fail "the dump's text lacks the demo's vertical page"

# Bad command lines are refused with exit code 2.
for ms in x -5 "" 2147483648 99999999999 12a; do
  "$mavelt" --headless --until-ms "$ms" "$work/minimal" 2>/dev/null
  [ $? -eq 2 ] || fail "bad --until-ms '$ms' accepted"
done
"$mavelt" --headless --snapshot "-1:$work/x.png" "$work/minimal" 2>/dev/null
[ $? -eq 2 ] || fail "a negative snapshot time is accepted"
for opt in "--dump $work/w.json" "--snapshot end:$work/w.png" "--until-ms 10"; do
  # shellcheck disable=SC2086
  "$mavelt" $opt "$work/minimal" 2>/dev/null
  [ $? -eq 2 ] || fail "$opt without --headless is not refused"
done
"$mavelt" --headless --snapshot "end:$work/missing/x.png" "$work/minimal" 2>/dev/null
[ $? -eq 2 ] || fail "a snapshot into a missing folder is not refused"
"$mavelt" --headless --dump "$work/missing/x.json" "$work/minimal" 2>/dev/null
[ $? -eq 2 ] || fail "a dump into a missing folder is not refused"

# Without a display the window back end says so and stops instead of hanging. (The graphics
# libraries that SDL tries on the way leave allocations behind that are not the engine's.)
nodisplay="$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" env -u DISPLAY -u WAYLAND_DISPLAY \
  -u SDL_VIDEODRIVER timeout 20 "$mavelt" "$work/minimal" 2>&1)"
code=$?
case "$nodisplay" in
  *"built without a window"*) ;;
  *)
    [ "$code" -eq 2 ] || fail "without a display mavelt exits $code"
    case "$nodisplay" in *"no display found"*"--headless"*) ;; *) fail "no word about the display: $nodisplay" ;; esac
    ;;
esac
printf '0 wobble\n' > "$work/bad-input.txt"
"$mavelt" --headless --input "$work/bad-input.txt" "$work/minimal" 2>/dev/null
[ $? -eq 2 ] || fail "bad input event accepted"

"$mavelt" --headless "$work/no-such-game" 2>/dev/null
[ $? -eq 2 ] || fail "a missing game folder is not refused"
"$mavelt" --headless --save-dir "$work/new/saves" --dump "$work/saves.json" "$work/minimal"
[ -d "$work/new/saves" ] || fail "the save folder is not made"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line checks passed"
