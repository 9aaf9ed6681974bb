#!/usr/bin/env python3
"""Prints a C++ string literal holding the Shift-JIS (code page 932) bytes of each argument.

The engine keeps its texts in Shift-JIS; sources are UTF-8, so Japanese texts are written as
escaped byte literals with the readable text in a comment beside them.
"""
import sys


def literal(text: str) -> str:
    out, prev_escape = [], False
    for b in text.encode("cp932"):
        if b >= 0x80 or b < 0x20 or b in (0x22, 0x5C):
            out.append("\\x%02x" % b)
            prev_escape = True
            continue
        ch = chr(b)
        if prev_escape and ch in "0123456789abcdefABCDEF":
            out.append('" "')
        out.append(ch)
        prev_escape = False
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(f"{literal(arg)}  // {arg}")
