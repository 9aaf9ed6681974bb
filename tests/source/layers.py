#!/usr/bin/env python3
"""Checks the folder layering of src/ (docs/architecture.md, "What may include what").

Every project include ("folder/file.h") of a file under src/FOLDER must name a folder that FOLDER
may include, and outside src/platform no file includes an operating-system, windowing, font or
audio-device header, nor calls the operating system's file, process, environment or clock
functions. Each breach is reported with its file and line; the exit status is 1 when there is
one.

Usage: layers.py REPO_ROOT
"""
import pathlib
import re
import sys

# The folders that hold the engine's subsystems: they may include one another (their handlers
# meet in the engine object), the storage below them and core.
PEERS = {"graphics", "text", "audio", "ui", "plugins", "debug", "save", "sysmenu", "datafiles"}
LOW = {"base", "platform"}
# The public plug-in ABI (include/mavelt/) may be included anywhere.
EVERYWHERE = {"mavelt"}

MAY_INCLUDE = {
    "base": {"base"},
    "platform": LOW,
    "storage": LOW | {"storage", "core"},
    **{peer: LOW | {"storage", "core"} | PEERS for peer in PEERS},
    "core": LOW | {"storage", "core"} | PEERS,
    "registry": LOW | {"storage", "core", "registry"} | PEERS,
    "authoring": LOW | {"storage", "graphics", "authoring"},
    # The script checker reuses the engine's loader and readers from above every folder.
    "check": LOW | {"storage", "core", "registry", "check"} | PEERS,
    "app": LOW | {"storage", "core", "registry", "app"} | PEERS,
}

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>")
# Headers of the operating system and of the host libraries that only src/platform may use.
HOST_HEADERS = re.compile(
    r"^(SDL|SDL2/|X11/|wayland|pulse/|alsa/|ft2build|freetype|hb[.-]|harfbuzz/|fontconfig/|"
    r"sys/|unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|pthread\.h|iconv\.h|filesystem$|fstream$|"
    r"ctime$|time\.h$|chrono$)"
)
# Calls into the operating system (after comments and string literals are removed).
HOST_CALLS = re.compile(
    r"(?<![\w.>:])(?:std::)?(fopen|freopen|fseeko?|ftello?|open|openat|stat|lstat|fstat|"
    r"opendir|readdir|mkdir|unlink|rename|remove|getenv|setenv|time|localtime|localtime_r|"
    r"gmtime|clock_gettime|gettimeofday|popen|system|fork|execv|execvp|dlopen|getpid)\s*\("
    r"|std::filesystem|\bstd::[io]?fstream\b"
)
STRING_OR_CHAR = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')


def code_lines(text: str):
    """The lines of a source with comments and literals blanked, numbered from 1."""
    out = []
    in_block = False
    for number, line in enumerate(text.splitlines(), 1):
        code = ""
        i = 0
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    continue
                in_block = False
                i = end + 2
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            code += line[i]
            i += 1
        out.append((number, STRING_OR_CHAR.sub('""', code)))
    return out


def check(root: pathlib.Path):
    problems = []
    src = root / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        rel = path.relative_to(src)
        folder = rel.parts[0]
        allowed = MAY_INCLUDE.get(folder)
        if allowed is None:
            problems.append(f"src/{rel}: the folder {folder} has no place in the layering")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = PROJECT_INCLUDE.match(line)
            if m and m.group(1) not in allowed | EVERYWHERE:
                problems.append(f"src/{rel}:{number}: {folder} may not include {m.group(1)}/")
            m = SYSTEM_INCLUDE.match(line)
            if m and folder != "platform" and HOST_HEADERS.match(m.group(1)):
                problems.append(f"src/{rel}:{number}: <{m.group(1)}> belongs behind src/platform")
        if folder == "platform":
            continue
        for number, code in code_lines(text):
            m = HOST_CALLS.search(code)
            if m:
                problems.append(
                    f"src/{rel}:{number}: {m.group(0).rstrip('(').strip()} calls the operating "
                    "system outside src/platform")
    return problems


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(pathlib.Path(sys.argv[1]))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
