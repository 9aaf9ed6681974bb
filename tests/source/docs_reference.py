#!/usr/bin/env python3
"""Checks the reference against the vocabulary table of src/core/vocabulary.cpp.

Every word of the table has exactly one entry (a "## `word`" heading of docs/reference/*.md),
whose first line is the phase the table gives the word; every entry names a real word; words
that share an entry share their phase; docs/reference/index.md's A-Z list is up to date;
every link of the guide and the reference to a page's heading ("page.md#anchor") finds it.

Words listed in docs/reference/.pending are not written yet: their missing entries are only
listed, and so are links to their entries. A pending word that has an entry, or that is no
word, is an error, so the list only ever shrinks as entries are written. While the list is not
empty, a link into a reference page that is not written yet is only listed too.

Usage: docs_reference.py REPO_ROOT
"""
import importlib.util
import pathlib
import re
import sys

PHASES = {"Define": "definition block", "Game": "game", "Both": "both"}
TABLE_ENTRY = re.compile(r'\{"([^"]+)",\s*Phase::(\w+)\}')
PHASE_LINE = re.compile(r"^\*\*Phase:\*\* (.*?)\s*$")
LINK = re.compile(r"\]\(([^)\s#]*\.md)?#([^)\s]+)\)")


def vocabulary(root):
    text = (root / "src" / "core" / "vocabulary.cpp").read_text(encoding="utf-8")
    return {word: PHASES[phase] for word, phase in TABLE_ENTRY.findall(text)}


def pending(root):
    path = root / "docs" / "reference" / ".pending"
    if not path.exists():
        return []
    lines = path.read_text(encoding="utf-8").splitlines()
    return [w.strip() for w in lines if w.strip() and not w.lstrip().startswith("#")]


def phase_after(page, line):
    """The phase named by the first non-empty line after the heading, or None."""
    lines = page.read_text(encoding="utf-8").splitlines()
    for text in lines[line:]:
        if text.strip():
            m = PHASE_LINE.match(text)
            return m.group(1) if m else None
    return None


def link_problems(root, word_index, waiting):
    """Links to a heading that does not exist, and those only listed while the reference grows."""
    problems, later = [], []
    anchors = {}
    for folder in ("guide", "reference"):
        for page in sorted((root / "docs" / folder).glob("*.md")):
            text = page.read_text(encoding="utf-8")
            for number, line in enumerate(text.splitlines(), 1):
                for target, anchor in LINK.findall(line):
                    goal = (page.parent / target).resolve() if target else page
                    where = f"{page.relative_to(root)}:{number}"
                    if not goal.exists():
                        (later if waiting else problems).append(f"{where}: {target} does not exist")
                        continue
                    if goal not in anchors:
                        anchors[goal] = word_index.anchors(goal)
                    if anchor in anchors[goal]:
                        continue
                    if anchor in waiting:
                        later.append(f"{where}: {target}#{anchor} is not written yet")
                    else:
                        problems.append(f"{where}: {target or page.name} has no heading #{anchor}")
    return problems, later


def main(argv):
    root = pathlib.Path(argv[1]).resolve()
    module_spec = importlib.util.spec_from_file_location("word_index", root / "tools" / "docs" / "word_index.py")
    word_index = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(word_index)
    reference = root / "docs" / "reference"

    words = vocabulary(root)
    problems = []
    documented = {}
    for page, line, entry_words, _, text in word_index.entries():
        where = f"docs/reference/{page}:{line}"
        if not entry_words:
            problems.append(f"{where}: the heading \"{text}\" is not of the form ## `word` or ## `word1`, `word2`")
            continue
        phase = phase_after(reference / page, line)
        if phase is None:
            problems.append(f"{where}: the entry's first line is not \"**Phase:** ...\"")
        for word in entry_words:
            if word not in words:
                problems.append(f"{where}: `{word}` is no word of the language")
                continue
            if word in documented:
                problems.append(f"{where}: `{word}` already has an entry at {documented[word]}")
                continue
            documented[word] = where
            if phase is not None and phase != words[word]:
                problems.append(f"{where}: `{word}` has the phase \"{phase}\", but it is \"{words[word]}\"")

    waiting = pending(root)
    seen = set()
    for word in waiting:
        if word in seen:
            problems.append(f"docs/reference/.pending: `{word}` is listed twice")
        seen.add(word)
        if word not in words:
            problems.append(f"docs/reference/.pending: `{word}` is no word of the language")
        elif word in documented:
            problems.append(f"docs/reference/.pending: `{word}` has an entry at {documented[word]}: remove it from the list")
    missing = [w for w in sorted(words) if w not in documented]
    for word in missing:
        if word not in seen:
            problems.append(f"`{word}` has no entry in docs/reference (and is not in .pending)")

    index = word_index.INDEX
    if not index.exists():
        problems.append("docs/reference/index.md is missing")
    else:
        text = index.read_text(encoding="utf-8")
        new = word_index.rewritten(text)
        if new is None:
            problems.append("docs/reference/index.md: the marker lines of the generated list are missing")
        elif new != text:
            problems.append("docs/reference/index.md is out of date: run tools/docs/word_index.py")

    broken, later = link_problems(root, word_index, seen)
    problems += broken

    for p in problems:
        print(p)
    if later:
        print(f"{len(later)} links wait for pages or entries not written yet")
    still = [w for w in missing if w in seen]
    print(f"{len(documented)} of {len(words)} words have an entry", end="")
    print(f"; {len(still)} still to write (docs/reference/.pending)" if still else "")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
