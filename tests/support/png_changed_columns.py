#!/usr/bin/env python3
"""Where two screenshots of one size differ: png_changed_columns.py A.png B.png prints
the leftmost and rightmost x of the differing pixels as "left right", or nothing when
none differ. On a still window a blinking caret is all that differs between two shots."""
import sys

from png_pixel import rows

a, a_channels = rows(sys.argv[1])
b, b_channels = rows(sys.argv[2])
found = []
for line_a, line_b in zip(a, b):
    if line_a == line_b:
        continue
    width = min(len(line_a) // a_channels, len(line_b) // b_channels)
    found.extend(x for x in range(width) if line_a[x * a_channels:x * a_channels + 3] != line_b[x * b_channels:x * b_channels + 3])
if found:
    print(min(found), max(found))
