#!/usr/bin/env bash
# Save games round trip: a run goes to a point, saves slot 1 and runs on; a second run of the
# same game loads slot 1 and runs on with the same input. Both must end with the same dump
# (variables, text, sound heard, screen). One game for each kind of state the record holds.
#
# Every game starts with `loadgame 1` (nothing happens while the slot is empty) and counts its
# set-up in the global %300: the loading run skips the set-up, so it ends with the count of the
# first run only when the load took it to the save point.
set -u
mavelt="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# roundtrip NAME CHECK: the game's script is read from stdin as DEFINE-LINES, a line "--",
# SET-UP, a line "--", RUN-ON. The input is $work/NAME.input when it exists. CHECK is a grep -E
# pattern that the first run's dump must match (that the scenario shows what it is about).
roundtrip() {
  local name="$1" check="$2" dir="$work/$1" define="" setup="" runon="" part=0 line
  while IFS= read -r line; do
    if [ "$line" = "--" ]; then
      part=$((part + 1))
      continue
    fi
    case $part in
      0) define+="$line"$'\n' ;;
      1) setup+="$line"$'\n' ;;
      *) runon+="$line"$'\n' ;;
    esac
  done
  mkdir -p "$dir/saves"
  python3 "$here/save_media.py" "$dir"
  printf ';mode320\n*define\nglobalon\n%sgame\n*start\nloadgame 1\nadd %%300,1\n%s%s' \
    "$define" "$setup" "$runon" | iconv -f UTF-8 -t CP932 > "$dir/0.txt"
  local input=()
  [ -f "$work/$name.input" ] && input=(--input "$work/$name.input")
  "$mavelt" --headless "${input[@]}" --save-dir "$dir/saves" --dump "$dir/first.json" "$dir"
  [ -f "$dir/saves/save1.dat" ] || {
    fail "$name: the first run wrote no slot: $(grep -E '"(exit|boxes)"' "$dir/first.json")"
    return
  }
  "$mavelt" --headless "${input[@]}" --save-dir "$dir/saves" --dump "$dir/second.json" "$dir"
  grep -q '"exit": "end"' "$dir/first.json" || fail "$name: the first run did not end: $(head -c 600 "$dir/first.json")"
  grep -q '"boxes": \[\]' "$dir/second.json" || fail "$name: the loading run showed a box: $(grep boxes "$dir/second.json")"
  grep -q '"300": 1[,}]' "$dir/second.json" || fail "$name: the loading run ran the set-up again (or did not load)"
  grep -Eq "$check" "$dir/first.json" || fail "$name: the first run's dump lacks $check"
  if ! cmp -s "$dir/first.json" "$dir/second.json"; then
    fail "$name: the runs end differently"
    diff "$dir/first.json" "$dir/second.json" | head -20
  fi
}

# The text window: its place, size, pitch, colours, font style, speed and the window effect. The
# save point is the top of the page, so the loading run writes the page again.
cat > "$work/textwindow.input" <<'EOF'
2000 click 10 10
4000 click 10 10
EOF
roundtrip textwindow '"text": \["はじめの頁@", "つぎの頁\\\\"\]' <<'EOF'
--
setwindow 12,20,14,4,18,18,2,4,5,1,0,#224466,4,8,300,120
textcolor #ffcc00
windoweffect 1
setcursor 0,":c;b.bmp",8,2
はじめの頁@
savegame 1
--
つぎの頁\
end
EOF

# Sprites: cells, positions, visibility, the all-hidden switch of the transformed sprites, and
# transformed sprites with scale and angle.
roundtrip sprites '"exit": "end"' <<'EOF'
--
bg #203040,1
lsp 1,":c;a.bmp",10,10
lsp 2,":c/4,0,3;cells.bmp",60,20
cell 2,2
lsp 3,":c;b.bmp",90,40
vsp 3,0
lsp 998,":c;b.bmp",200,150
lsp2 5,":c;a.bmp",160,120,150,80,30
lsp2 6,":c;b.bmp",60,160,100,100,0
vsp2 6,0
print 1
savegame 1
--
lsp 4,":c;a.bmp",250,200
amsp 1,30,30
print 1
end
EOF

# Standing pictures with alpha, over a picture background.
roundtrip standing '"exit": "end"' <<'EOF'
--
bg "back.bmp",1
ld l,":c;face.bmp",1
ld c,":a;face.bmp",1
ld r,":c;face.bmp",1
tal r,128,1
savegame 1
--
lsp 1,":c;a.bmp",5,5
print 1
end
EOF

# A background copied from the screen (bgcpy) comes back from the slot's picture file.
roundtrip bgcpy '"exit": "end"' <<'EOF'
--
bg "back.bmp",1
lsp 1,":c;a.bmp",40,40
ld c,":c;face.bmp",1
print 1
bgcpy
csp -1
cl a,1
savegame 1
--
lsp 2,":c;b.bmp",100,100
print 1
end
EOF
[ -f "$work/bgcpy/saves/save1.ss" ] || fail "bgcpy: no picture file beside the slot"

# Bars, numbers, and the colour filters.
roundtrip bars '"exit": "end"' <<'EOF'
--
bg #ffffff,1
bar 1,30,10,10,200,20,100,#ff0000
bar 7,90,10,40,100,10,100,#0000ff
prnum 2,123,10,70,16,16,#00aa00
prnum 3,-5,100,70,12,12,#aa0000
monocro #ffc080
print 1
savegame 1
--
bar 1,60,10,10,200,20,100,#ff0000
print 1
end
EOF

# Arrays of several dimensions and strings, read on after the load.
roundtrip arrays '"numeric": \{[^}]*"20": 1225, "21": -7' <<'EOF'
dim ?0[3][2]
dim ?1[5]
--
mov ?0[1][1],11:mov ?0[3][2],32:mov ?1[5],-7:mov ?1[0],100
mov %1,5:mov $1,"保存した文字列"
savegame 1
--
mov %20,?0[1][1]*100+?0[3][2]+?1[5]+?1[0]:mov %21,?1[5]
end
EOF

# The call stack inside a subroutine: a save two calls and a `for` loop deep; the loading run
# returns through the restored stack.
roundtrip callstack '"numeric": \{[^}]*"9": 3' <<'EOF'
--
gosub *outer
mov %9,%9+1
end
*outer
for %5=1 to 3
gosub *inner
next
mov %9,%9+2
return
*inner
add %6,%5
if %5==2 savegame 1
return
--
EOF

# Looping sound: the intro and loop of loopbgm (the switch to the loop comes after the load)
# and the looping wave come back; the one-shot effect does not.
roundtrip loopbgm '"wave": "se.wav", "cd": -1, "loopbgm": \["intro.wav", "loop.wav"\]' <<'EOF'
--
loopbgm "intro.wav","loop.wav"
dwave 4,"se.wav"
waveloop "se.wav"
savegame 1
--
wait 1500
end
EOF

# A load releases the sound channels that loop (they are not part of the record).
game="$work/loopchannels"
mkdir -p "$game"
python3 "$here/save_media.py" "$game"
printf '*define\ngame\n*start\ndwaveloop 3,"se.wav"\nloadgame 1\nsavegame 1\nwait 100\nend\n' > "$game/0.txt"
for run in first second; do
  "$mavelt" --headless --save-dir "$game" --dump "$game/$run.json" "$game"
done
grep -q '"looping_channels": \[3\]' "$game/first.json" || fail "loopchannels: channel 3 does not loop"
grep -q '"looping_channels": \[\]' "$game/second.json" ||
  fail "loopchannels: the load kept the looping channel: $(grep sound "$game/second.json")"

# Music through bgm, looping, with its name and loop flag.
roundtrip music '"music": "music.wav"' <<'EOF'
--
bgm "music.wav"
savegame 1
--
wait 1200
end
EOF

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all save round trips passed"
