#!/usr/bin/env python3
"""Writes the small pictures and sounds of the save scenarios into a game folder.

  save_media.py DIR
Pictures: 24-bit BMPs with a colour gradient, so that a misplaced or missing one changes the
screen; "cells.bmp" holds four cells side by side. Sounds: 16-bit mono WAVs of a few hundred ms.
"""
import math
import struct
import sys


def bmp(path, w, h, pixel):
    stride = (w * 3 + 3) // 4 * 4
    rows = b""
    for y in range(h - 1, -1, -1):  # bottom-up
        row = b"".join(bytes(pixel(x, y)[::-1]) for x in range(w))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


def wav(path, hz, ms, rate=22050):
    frames = rate * ms // 1000
    data = b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * hz * i / rate)))
                    for i in range(frames))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def main():
    d = sys.argv[1]
    bmp(f"{d}/a.bmp", 40, 30, lambda x, y: (200, x * 6, y * 8))
    bmp(f"{d}/b.bmp", 24, 48, lambda x, y: (x * 10, 180, y * 5))
    bmp(f"{d}/face.bmp", 60, 90, lambda x, y: (x * 4, y * 2, 220))
    bmp(f"{d}/back.bmp", 320, 240, lambda x, y: ((x // 20) * 16 % 256, (y // 15) * 16 % 256, 90))
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
    bmp(f"{d}/cells.bmp", 64, 16, lambda x, y: colours[x // 16])
    wav(f"{d}/intro.wav", 440, 400)
    wav(f"{d}/loop.wav", 550, 300)
    wav(f"{d}/se.wav", 660, 200)
    wav(f"{d}/music.wav", 330, 500)


main()
