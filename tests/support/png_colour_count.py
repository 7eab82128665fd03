#!/usr/bin/env python3
"""Prints how many pixels of a PNG's region are near each colour, one line per
rrggbb argument: png_colour_count.py FILE x0,y0,x1,y1 COLOUR... Near is within 24 in
each channel, so the antialiased edges of text drawn in a colour count with it."""
import sys

from png_pixel import rows

NEAR = 24

image, channels = rows(sys.argv[1])
x0, y0, x1, y1 = (int(v) for v in sys.argv[2].split(","))
for colour in sys.argv[3:]:
    want = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    print(sum(1 for y in range(y0, y1) for x in range(x0, x1)
              if all(abs(image[y][x * channels + i] - want[i]) <= NEAR for i in range(3))))
