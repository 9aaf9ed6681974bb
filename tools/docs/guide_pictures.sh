#!/usr/bin/env bash
# Takes the guide's pictures again: every `mavelt` block of docs/guide/*.md that follows a line
#   <!-- picture: images/NAME.png at MS -->
# runs headless (as tools/docs/check_examples.py runs it, with its `; input:` lines) and the
# game screen at virtual time MS ("end": when the run ends) becomes docs/guide/images/NAME.png.
# Usage: tools/docs/guide_pictures.sh MAVELT [PAGE.md ...]
set -euo pipefail
mavelt="$(realpath "$1")"
shift
root="$(cd "$(dirname "$0")/../.." && pwd)"
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=("$root"/docs/guide/*.md)
mkdir -p "$root/docs/guide/images"
python3 - "$mavelt" "$root" "${pages[@]}" <<'EOF'
import importlib.util, pathlib, re, shutil, subprocess, sys, tempfile

mavelt, root, pages = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3:]
module_spec = importlib.util.spec_from_file_location("check", root / "tools/docs/check_examples.py")
check = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(check)
PICTURE = re.compile(r"^<!-- picture: (images/[\w.-]+\.png) at (\d+|end) -->\s*$")

failed = 0
for page in map(lambda p: pathlib.Path(p).resolve(), pages):
    lines = page.read_text(encoding="utf-8").splitlines()
    for example in check.examples_in(page):
        before = [l for l in lines[: example.line - 1] if l.strip()]
        m = PICTURE.match(before[-1]) if before else None
        if not m:
            continue
        target, when = page.parent / m.group(1), m.group(2)
        inputs = [i.group(1) for i in map(check.INPUT.match, example.lines) if i]
        with tempfile.TemporaryDirectory(prefix="mavelt-picture-") as work:
            game = pathlib.Path(work) / "game"
            shutil.copytree(check.ASSETS, game)
            for media in check.STARTER.iterdir():
                if media.suffix in check.STARTER_MEDIA:
                    shutil.copy(media, game)
            (game / "0.txt").write_bytes(check.script_of(example).encode("cp932"))
            pathlib.Path(work, "save").mkdir()
            args = [mavelt, "--headless", "--until-ms", str(check.UNTIL_MS), "--save-dir",
                    f"{work}/save", "--snapshot", f"{when}:{work}/shot.png"]
            if inputs:
                pathlib.Path(work, "input.txt").write_text("\n".join(inputs) + "\n")
                args += ["--input", f"{work}/input.txt"]
            subprocess.run(args + [str(game)], capture_output=True)
            shot = pathlib.Path(work, "shot.png")
            if not shot.exists():
                print(f"{example.where()}: no picture at {when}")
                failed += 1
                continue
            shutil.copy(shot, target)
            print(f"{target.relative_to(root)} from {example.where()}")
sys.exit(1 if failed else 0)
EOF
# The button picture of chapter 6 as it is in the file: its two cells on grey, twice as large.
convert "$root/examples/starter/start.png" -background '#808080' -flatten -scale 200% \
  -define png:exclude-chunks=date,time -strip "$root/docs/guide/images/06-start-cells.png"
