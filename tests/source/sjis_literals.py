#!/usr/bin/env python3
"""Checks that every Shift-JIS text literal in the engine's sources matches its readable comment.

The engine keeps its texts as escaped Shift-JIS byte literals (see tools/sjis_literal.py) with the
readable text in a comment (at the platform's edge a few are UTF-8 for the host): after the literal on the line that ends the definition, or on the line
(or lines) just above it. A definition whose bytes are not the code-page-932 form of its comment
is reported with its file and line; so is a literal with bytes of 0x80 or more and no comment.
"""
import pathlib
import re
import sys

DEFINITION = re.compile(r"constexpr\s+(?:std::string_view|char\s+\w+\[\]|const\s+char\s*\*)\s*(\w+)\s*=")
PIECE = re.compile(r'"((?:[^"\\]|\\.)*)"')
SIMPLE_ESCAPES = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "a": 7}


def literal_bytes(body: str) -> bytes:
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i + 2 : j], 16) & 0xFF)
            i = j
        elif e in "01234567" and body[i + 2 : i + 3].isdigit():
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1 : j], 8))
            i = j
        else:
            out.append(SIMPLE_ESCAPES[e])
            i += 2
    return bytes(out)


def decodes(data: bytes, encoding: str) -> bool:
    try:
        data.decode(encoding)
        return True
    except UnicodeDecodeError:
        return False


def check(path: pathlib.Path) -> list:
    lines = path.read_text(encoding="utf-8").split("\n")
    faults = []
    found = 0
    n = 0
    while n < len(lines):
        m = DEFINITION.search(lines[n])
        if not m:
            n += 1
            continue
        start = n
        text = lines[n][m.end() :]
        while ";" not in re.sub(PIECE, "", text.split("//")[0]) and n + 1 < len(lines):
            n += 1
            text += "\n" + lines[n]
        code, _, trailing = lines[n].partition(";")
        if n == start:
            body = code[m.end() :]
        else:
            body = "\n".join([lines[start][m.end() :]] + lines[start + 1 : n] + [code])
        pieces = PIECE.findall(re.sub(r"//[^\n]*", "", body))
        data = b"".join(literal_bytes(p) for p in pieces)
        n += 1
        if not pieces or all(b < 0x80 for b in data):
            continue
        if not decodes(data, "cp932") and (
            not decodes(data, "utf-8") or not data.decode("utf-8").strip("\ufeff")
        ):
            continue  # bytes that are no text at all (a byte-order mark, a key)
        found += 1
        comment = trailing.split("//", 1)[1].strip(" \t") if "//" in trailing else None
        # A trailing comment that clang-format wrapped goes on, aligned, on the next lines.
        while comment is not None and n < len(lines) and lines[n].startswith(" " * 8) and (
            lines[n].strip().startswith("//")
        ):
            comment += " " + lines[n].strip(" \t")[2:].strip(" \t")
            n += 1
        if comment is None:
            above = []
            k = start - 1
            while k >= 0 and lines[k].strip().startswith("//"):
                above.insert(0, lines[k].strip(" \t")[2:].strip(" \t"))
                k -= 1
            comment = " ".join(above) if above else None
        where = f"{path}:{start + 1} {m.group(1)}"
        if comment is None:
            faults.append(f"{where}: Shift-JIS bytes without a readable comment")
            continue
        try:
            expected = comment.encode("cp932")
        except UnicodeEncodeError:
            faults.append(f"{where}: the comment has no Shift-JIS form: {comment}")
            continue
        # The platform's edge keeps a few texts in UTF-8, for the host.
        if expected != data and comment.encode("utf-8") != data:
            shown = data.decode("cp932", errors="replace")
            faults.append(f"{where}: the bytes read \"{shown}\", the comment says \"{comment}\"")
    return found, faults


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".") / "src"
    files = sorted(p for p in root.rglob("*.h")) + sorted(p for p in root.rglob("*.cpp"))
    faults = []
    checked = 0
    for path in files:
        found, bad = check(path)
        checked += found
        faults += bad
    for f in faults:
        print(f)
    print(f"{checked} texts checked, {len(faults)} mismatches")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
