#!/usr/bin/env bash
# The starter game (examples/starter) played headless as a player would. The first run starts
# a new game, saves on the second page through the right-click menu, loads that save from the
# third page through the menu again and takes the first choice; the second run uses
# "continue" on the title screen, loads the same save and takes the other choice. Each must reach its ending and the game's end without a box. The guide's
# listing of the whole script must be the game's script.
#
# Where the player clicks (640x480): title buttons at (320,320) start and (320,380) continue;
# the menu items are centred, "セーブ" at y 170 and "ロード" at y 198; the first slot at (150,226); "はい" at
# (240,281); the choices are the first two lines of the text window (y 370 and 398).
set -u
mavelt="$1"
game_src="$(cd "$(dirname "$0")/../../examples/starter" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$game_src" "$work/game"
mkdir "$work/saves"
failures=0

play() { # NAME: reads the input from stdin, leaves $work/NAME.json
  cat > "$work/$1.input"
  "$mavelt" --headless --until-ms 120000 --input "$work/$1.input" --save-dir "$work/saves" \
    --dump "$work/$1.json" "$work/game" > "$work/$1.log" 2>&1
}

# check NAME PYTHON-CONDITION MESSAGE: the condition sees the dump as d.
check() {
  python3 - "$work/$1.json" "$2" <<'EOF' || { echo "FAIL: $1: $3"; failures=$((failures + 1)); }
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
ok = eval(sys.argv[2], {"d": d, "text": "".join(d["text"])})
if not ok:
    print(json.dumps({k: d[k] for k in ("exit", "error", "numeric", "text", "boxes")}, ensure_ascii=False))
sys.exit(0 if ok else 1)
EOF
}

play new_game <<'EOF'
# title: start
2000 click 320 320
# first page, two waits
5000 click 320 240
8000 click 320 240
# second page: the right-click menu, save, the first slot, yes
10000 rclick 320 240
11000 click 250 170
12000 click 150 226
13000 click 240 281
# the rest of the second page
15000 click 320 240
18000 click 320 240
# on the third page: the right-click menu, load, the first slot, yes
20000 rclick 320 240
21000 click 250 198
22000 click 150 226
23000 click 240 281
# the second page again, the third page
25000 click 320 240
28000 click 320 240
31000 click 320 240
34000 click 320 240
# the first choice: the sunset
37000 click 100 370
41000 click 320 240
44000 click 320 240
48000 click 320 240
EOF
check new_game 'd["exit"] == "end" and d["error"] is None and d["boxes"] == []' "did not end cleanly"
check new_game 'd["numeric"].get("10") == 1 and "夕日のエンディング" in text and "星空" not in text' \
  "did not take the sunset ending"
check new_game '"丘の上に、春の風が吹いていた。@" in d["text"] and "ミナはそう言って笑った。\\" in d["text"]' \
  "did not show the opening pages"
check new_game 'd["text"].count("「やっと来たね。ずっと待ってたんだよ」@") == 2' \
  "did not load the second page again through the right-click menu"
[ -f "$work/saves/save1.dat" ] || { echo "FAIL: the right-click menu wrote no save1.dat"; failures=$((failures + 1)); }

play continue <<'EOF'
# title: continue, the first slot, yes
2000 click 320 380
3000 click 150 226
4000 click 240 281
# the saved page again, then the third page
7000 click 320 240
10000 click 320 240
13000 click 320 240
16000 click 320 240
# the second choice: the stars
19000 click 100 398
23000 click 320 240
26000 click 320 240
30000 click 320 240
EOF
check continue 'd["exit"] == "end" and d["error"] is None and d["boxes"] == []' "did not end cleanly"
check continue 'd["text"][0] == "「やっと来たね。ずっと待ってたんだよ」@" and "丘の上に" not in text' \
  "did not start again from the saved page"
check continue 'd["numeric"].get("10") == 2 and "星空のエンディング" in text and "夕日" not in text' \
  "did not take the starry ending"

# The guide lists the whole script: it must be the game's.
python3 - "$game_src/0.txt" "$game_src/../../docs/guide/10-variables.md" <<'EOF' ||
import re, sys
script = open(sys.argv[1], "rb").read().decode("cp932").replace("\r\n", "\n")
page = open(sys.argv[2], encoding="utf-8").read()
m = re.search(r"<!-- The script of examples/starter/0.txt .*?-->\n```mavelt\n(.*?)```", page, re.S)
sys.exit(0 if m and m.group(1) == script else 1)
EOF
  { echo "FAIL: the whole script in docs/guide/10-variables.md is not examples/starter/0.txt"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "starter game: both endings, save and load pass"
exit $((failures > 0))
