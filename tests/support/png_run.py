#!/usr/bin/env python3
"""Prints how many pixels of the row of (X, Y) in a PNG, that pixel among them, have
its colour without a break: the width of a flat fill it lies in.
Usage: png_run.py SHOT.png X Y"""
import sys

from png_pixel import rows

image, channels = rows(sys.argv[1])
x, y = int(sys.argv[2]), int(sys.argv[3])
line = image[y]
pixel = lambda at: bytes(line[at * channels:at * channels + 3])
left = right = x
while left > 0 and pixel(left - 1) == pixel(x):
    left -= 1
while (right + 1) * channels < len(line) and pixel(right + 1) == pixel(x):
    right += 1
print(right - left + 1)
