#!/usr/bin/env python3
"""Writes the object menu's small switch pictures (content/pictures/menu/*.png).

Plain RGBA PNGs drawn from circles and strokes, so they need nothing but the standard
library: run it again after changing a shape or colour here.
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 64
OUT = Path(__file__).resolve().parent.parent / "content" / "pictures" / "menu"


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def draw(shape):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE * 2 - 1, (y + 0.5) / SIZE * 2 - 1
            row.append(shape(u, v))
        rows.append(row)
    return rows


def cover(d, width=0.06):
    """1 inside (d < 0), fading to 0 over `width` outside: a soft edge."""
    return max(0.0, min(1.0, 0.5 - d / width))


def colour(rgb, a):
    return (rgb[0], rgb[1], rgb[2], int(round(255 * a)))


def switch_on(u, v):
    r = math.hypot(u, v)
    return colour((70, 200, 90), cover(r - 0.8))


def switch_off(u, v):
    r = math.hypot(u, v)
    return colour((150, 150, 160), cover(abs(r - 0.68) - 0.12))


def delete(u, v):
    d = min(abs(u - v), abs(u + v)) / math.sqrt(2)
    inside = max(abs(u), abs(v)) < 0.7
    return colour((225, 60, 50), cover(d - 0.13) if inside else 0.0)


def shadow(u, v):
    # A ball over its shadow on the ground: the switch for the object's shadow lines.
    ball = cover(math.hypot(u, v + 0.25) - 0.38)
    ground = cover(math.hypot(u / 0.75, (v - 0.55) / 0.2) - 1)
    if ball > 0:
        return colour((235, 235, 240), ball)
    return colour((40, 40, 50), 0.85 * ground)


def paint(u, v):
    # A ring of colour dots around a white middle: opens the colour chooser.
    a = math.atan2(v, u)
    k = round(a / (math.pi / 3)) % 6
    c = (math.cos(k * math.pi / 3) * 0.62, math.sin(k * math.pi / 3) * 0.62)
    dot = cover(math.hypot(u - c[0], v - c[1]) - 0.22)
    if dot > 0:
        hues = ((230, 60, 50), (240, 200, 40), (70, 190, 80), (60, 200, 210), (60, 90, 220), (200, 70, 200))
        return colour(hues[k], dot)
    return colour((235, 235, 240), cover(math.hypot(u, v) - 0.2))


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    for name, shape in (("switch_on", switch_on), ("switch_off", switch_off), ("delete", delete), ("shadow", shadow),
                        ("colour", paint)):
        png(OUT / f"{name}.png", draw(shape))
