#!/usr/bin/env python3
"""Runs every example script of the documentation headless and reports those that fail.

An example is a fenced block whose info string is `mavelt`. It is written as 0.txt (converted
from UTF-8 to Shift-JIS) into a fresh game folder that holds the pictures and sounds of
docs/assets/ (examples of docs/guide also get the pictures and sounds of the starter game,
examples/starter/). A block with a `*define` line is a whole script; any other block is a
piece of the game phase and runs as

    *define
    game
    *start
    <the block>
    end

Comment lines inside the block steer the run:
    ; input: 500 click 320 240     an event of the headless input file (repeatable)
    ; error: MESSAGE               the run must end with this error box message (exactly)
Without `; error:` the run must end without an error box (end, idle or timeout all pass).

Usage: check_examples.py MAVELT [FILE_OR_FOLDER ...]   (default: docs/guide docs/reference)
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "docs" / "assets"
GUIDE = ROOT / "docs" / "guide"
STARTER = ROOT / "examples" / "starter"
STARTER_MEDIA = (".jpg", ".png", ".ogg", ".wav")
FENCE = re.compile(r"^(\s*)(`{3,}|~{3,})\s*([^\s`]*)")
INPUT = re.compile(r"^\s*;\s*input:\s*(.+?)\s*$")
ERROR = re.compile(r"^\s*;\s*error:\s*(.+?)\s*$")
UNTIL_MS = 120000
REAL_TIMEOUT_S = 60


class Example:
    def __init__(self, path, line, lines):
        self.path = path
        self.line = line
        self.lines = lines

    def where(self):
        try:
            shown = self.path.relative_to(ROOT)
        except ValueError:
            shown = self.path
        return f"{shown}:{self.line}"


def examples_in(path):
    """Every `mavelt` block of a Markdown file, with the line of its opening fence."""
    found = []
    lines = path.read_text(encoding="utf-8").splitlines()
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        indent, fence, info = m.group(1), m.group(2), m.group(3)
        body = []
        j = i + 1
        while j < len(lines) and not lines[j].strip().startswith(fence):
            body.append(lines[j][len(indent):] if lines[j].startswith(indent) else lines[j])
            j += 1
        if info == "mavelt":
            found.append(Example(path, i + 1, body))
        i = j + 1
    return found


def script_of(example):
    body = "\n".join(example.lines) + "\n"
    if any(line.strip().lower() == "*define" for line in example.lines):
        return body
    return "*define\ngame\n*start\n" + body + "end\n"


def run(mavelt, example):
    """None when the example passes, else the reason it fails."""
    inputs = [m.group(1) for m in map(INPUT.match, example.lines) if m]
    errors = [m.group(1) for m in map(ERROR.match, example.lines) if m]
    try:
        script = script_of(example).encode("cp932")
    except UnicodeEncodeError as e:
        return f"the script has a character that Shift-JIS cannot hold: {e.object[e.start:e.end]!r}"
    with tempfile.TemporaryDirectory(prefix="mavelt-doc-") as work:
        game = pathlib.Path(work) / "game"
        shutil.copytree(ASSETS, game)
        if GUIDE in example.path.parents:
            for media in STARTER.iterdir():
                if media.suffix in STARTER_MEDIA:
                    shutil.copy(media, game)
        (game / "0.txt").write_bytes(script)
        args = [mavelt, "--headless", "--until-ms", str(UNTIL_MS), "--dump", f"{work}/dump.json",
                "--save-dir", f"{work}/save"]
        os.mkdir(f"{work}/save")
        if inputs:
            pathlib.Path(f"{work}/input.txt").write_text("\n".join(inputs) + "\n", encoding="utf-8")
            args += ["--input", f"{work}/input.txt"]
        args.append(str(game))
        try:
            proc = subprocess.run(args, capture_output=True, timeout=REAL_TIMEOUT_S,
                                  env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        except subprocess.TimeoutExpired:
            return f"did not end within {REAL_TIMEOUT_S} s of real time"
        try:
            dump = json.loads(pathlib.Path(f"{work}/dump.json").read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return f"exit code {proc.returncode} and no dump: {proc.stderr.decode(errors='replace').strip()}"
    error = dump.get("error")
    if errors:
        if not error:
            return f"should show the error box \"{errors[0]}\" but ended with \"{dump.get('exit')}\""
        if error.get("message") != errors[0]:
            return f"shows \"{error.get('message')}\" instead of \"{errors[0]}\""
        return None
    if error:
        return f"shows the error box {error.get('title')}: {error.get('message')}"
    if proc.returncode != 0:
        return f"exit code {proc.returncode}"
    return None


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    mavelt = argv[1]
    targets = [pathlib.Path(a) for a in argv[2:]] or [ROOT / "docs" / "guide", ROOT / "docs" / "reference"]
    files = []
    for t in targets:
        files += sorted(t.rglob("*.md")) if t.is_dir() else [t]
    examples = [e for f in files for e in examples_in(f.resolve())]
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for example, reason in zip(examples, pool.map(lambda e: run(mavelt, e), examples)):
            if reason:
                failures += 1
                print(f"{example.where()}: {reason}")
    print(f"{len(examples) - failures} of {len(examples)} examples pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
