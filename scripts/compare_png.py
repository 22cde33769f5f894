#!/usr/bin/env python3
"""Compares two PNG pictures of the same size by pixels.

Usage: compare_png.py A.png B.png [tolerance] [max_share]
Counts the pixels whose channels differ by more than `tolerance` (0-255, default 24)
and fails when their share of the picture exceeds `max_share` (default 0.002).
Reads 8-bit RGB and RGBA pictures without any library beyond Python's own.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), path + ": only 8-bit RGB or RGBA"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def main():
    a, b = sys.argv[1], sys.argv[2]
    tol = int(sys.argv[3]) if len(sys.argv) > 3 else 24
    share = float(sys.argv[4]) if len(sys.argv) > 4 else 0.002
    wa, ha, ba, ra = read_png(a)
    wb, hb, bb, rb = read_png(b)
    if (wa, ha) != (wb, hb):
        print("sizes differ: %dx%d against %dx%d" % (wa, ha, wb, hb))
        return 1
    differing, largest = 0, 0
    for y in range(ha):
        for x in range(wa):
            d = max(abs(ra[y][x * ba + k] - rb[y][x * bb + k]) for k in range(3))
            largest = max(largest, d)
            differing += d > tol
    frac = differing / float(wa * ha)
    print("%s vs %s: %d pixels (%.4f%%) differ by more than %d; largest difference %d"
          % (a, b, differing, 100 * frac, tol, largest))
    return 0 if frac <= share else 1


if __name__ == "__main__":
    sys.exit(main())
