#!/usr/bin/env python3
"""Prints the box around the pixels that differ between two PNGs of one size inside a
box, as "left top right bottom" (inclusive), or nothing when none differ.
Usage: png_diff_box.py A.png B.png X0 Y0 X1 Y1"""
import sys

from png_pixel import rows

a, a_channels = rows(sys.argv[1])
b, b_channels = rows(sys.argv[2])
x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
box = None
for y in range(y0, y1):
    for x in range(x0, x1):
        pa = a[y][x * a_channels:x * a_channels + 3]
        pb = b[y][x * b_channels:x * b_channels + 3]
        if sum(abs(int(p) - int(q)) for p, q in zip(pa, pb)) > 30:
            box = [x, y, x, y] if box is None else [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
if box:
    print(*box)
