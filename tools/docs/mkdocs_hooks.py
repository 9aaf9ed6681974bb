"""MkDocs hook of the documentation site (mkdocs.yml, hooks).

A reference entry shared by several words ("## `mp3stop`, `bgmstop`") gets the anchor
"mp3stop-bgmstop" from MkDocs; this hook gives each of its words an anchor of its own as
well, so that every entry is reached as page.md#word.
"""
import re

SHARED_ENTRY = re.compile(r'<h2 id="([^"]+)">((?:<code>[^<\s]+</code>, )+<code>[^<\s]+</code>)')
WORD = re.compile(r"<code>([^<\s]+)</code>")


def on_page_content(html, page, config, files):
    def anchors(m):
        marks = "".join(f'<span id="{w}"></span>' for w in WORD.findall(m.group(2)) if w != m.group(1))
        return marks + m.group(0)

    return SHARED_ENTRY.sub(anchors, html)
