#!/usr/bin/env python3
"""Prints the runs of one colour along the row Y of a PNG from X0 up to X1, one a line
as "start length rrggbb": where flat fills begin and end on that row.
Usage: png_runs.py SHOT.png Y X0 X1"""
import sys

from png_pixel import rows

image, channels = rows(sys.argv[1])
y, x0, x1 = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
line = image[y]
pixel = lambda at: bytes(line[at * channels:at * channels + 3])
start = x0
for x in range(x0 + 1, x1 + 1):
    if x == x1 or pixel(x) != pixel(start):
        print(start, x - start, pixel(start).hex())
        start = x
