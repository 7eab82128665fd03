#!/usr/bin/env python3
"""Prints the blobs of a colour inside a box of a PNG: pixels within 24 of it in each
channel that touch side by side, one blob a line as "left top right bottom" (right and
bottom inclusive), top to bottom, then left to right.
Usage: png_blobs.py SHOT.png RRGGBB X0 Y0 X1 Y1"""
import sys

from png_pixel import rows

NEAR = 24

image, channels = rows(sys.argv[1])
want = [int(sys.argv[2][i:i + 2], 16) for i in (0, 2, 4)]
x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
near = lambda x, y: all(abs(image[y][x * channels + i] - want[i]) <= NEAR for i in range(3))
seen, blobs = set(), []
for y in range(y0, y1):
    for x in range(x0, x1):
        if (x, y) in seen or not near(x, y):
            continue
        stack, box = [(x, y)], [x, y, x, y]
        seen.add((x, y))
        while stack:
            px, py = stack.pop()
            box = [min(box[0], px), min(box[1], py), max(box[2], px), max(box[3], py)]
            for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen and near(nx, ny):
                    seen.add((nx, ny))
                    stack.append((nx, ny))
        blobs.append(box)
for box in sorted(blobs, key=lambda b: (b[1], b[0])):
    print(*box)
