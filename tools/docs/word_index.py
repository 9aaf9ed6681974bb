#!/usr/bin/env python3
"""Writes the A-Z list of words into docs/reference/index.md.

Every entry heading of the reference pages (a level-2 heading that holds only words in
backticks, "## `setwindow`" or "## `mov3`, `mov4`") becomes a link to its entry, grouped by
first letter. Only the part of index.md between the two marker lines is rewritten; the rest
of the page is written by hand. Run it after adding or moving an entry; the docs_reference
test fails while the list is out of date.

Usage: word_index.py [--check]   (--check: exit 1 when index.md is out of date, write nothing)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
REFERENCE = ROOT / "docs" / "reference"
INDEX = REFERENCE / "index.md"
BEGIN = "<!-- The list below is written by tools/docs/word_index.py: rerun it after adding or moving an entry; never edit the list by hand. -->"
END = "<!-- End of the generated list. -->"

FENCE = re.compile(r"^\s*(`{3,}|~{3,})")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
ENTRY = re.compile(r"^`[^`\s]+`(, `[^`\s]+`)*$")
WORD = re.compile(r"`([^`\s]+)`")


def slug(text):
    """The anchor MkDocs (Python-Markdown's toc) gives a heading of this text."""
    text = re.sub(r"[^\w\s-]", "", text.replace("`", "")).strip().lower()
    return re.sub(r"[-\s]+", "-", text)


def headings(path, level=2):
    """(line number, heading text) of every heading of this level outside code fences (of
    every level when level is None)."""
    found = []
    fence = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        m = FENCE.match(line)
        if m:
            if fence is None:
                fence = m.group(1)
            elif line.strip().startswith(fence):
                fence = None
            continue
        if fence is None:
            h = HEADING.match(line)
            if h and level in (None, len(h.group(1))):
                found.append((number, h.group(2)))
    return found


def anchors(path):
    """Every anchor of a page: its headings' slugs, a repeated slug numbered as MkDocs does,
    and each word of an entry shared by several words (tools/docs/mkdocs_hooks.py adds them)."""
    found = set()
    for line, text in headings(path, None):
        base = anchor = slug(text)
        n = 0
        while anchor in found:
            n += 1
            anchor = f"{base}_{n}"
        found.add(anchor)
    for _, _, words, _, _ in entries([path]):
        found.update(words)
    return found


def entries(pages=None):
    """(page name, line, [words], anchor, heading text) of every entry heading, page by page
    (of the reference, or of the pages given).

    A level-2 heading that starts with a backtick is meant as an entry; one that does not
    have the entry form is returned with no words, for the check to report.
    """
    found = []
    for page in pages or sorted(REFERENCE.glob("*.md")):
        if page.resolve() == INDEX:
            continue
        for line, text in headings(page):
            if not text.startswith("`"):
                continue
            words = WORD.findall(text) if ENTRY.match(text) else []
            found.append((page.name, line, words, slug(text), text))
    return found


def generated_list():
    links = {}
    for page, _, words, _, _ in entries():
        for word in words:
            links.setdefault(word, f"{page}#{word}")
    lines = [BEGIN, ""]
    letters = sorted({w[0].upper() for w in links})
    if letters:
        lines += [" · ".join(f"[{l}](#{l.lower()})" for l in letters), ""]
    for letter in letters:
        lines += [f"### {letter}", ""]
        lines.append(" ·\n".join(f"[`{w}`]({links[w]})" for w in sorted(links) if w[0].upper() == letter))
        lines.append("")
    lines.append(END)
    return "\n".join(lines)


def rewritten(text):
    """index.md's text with the list replaced; None when the marker lines are missing."""
    start, stop = text.find(BEGIN), text.find(END)
    if start < 0 or stop < start:
        return None
    return text[:start] + generated_list() + text[stop + len(END):]


def main(argv):
    text = INDEX.read_text(encoding="utf-8")
    new = rewritten(text)
    if new is None:
        print(f"{INDEX}: the marker lines of the generated list are missing", file=sys.stderr)
        return 1
    if "--check" in argv[1:]:
        if new != text:
            print(f"{INDEX.relative_to(ROOT)} is out of date: run tools/docs/word_index.py")
            return 1
        return 0
    if new != text:
        INDEX.write_text(new, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
