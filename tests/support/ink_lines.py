#!/usr/bin/env python3
"""Finds the lines of text inside a box of a screenshot: rows holding pixels that
differ from the box's top-left pixel (the background) run together into a line. For
each line, top to bottom, prints its top, bottom, leftmost and rightmost inked x, and
the ink (summed difference from the background) left and right of the gap in it that
lies nearest its middle, where a line of two equal halves splits.
Usage: ink_lines.py SHOT.png X0 Y0 X1 Y1"""
import sys

from png_pixel import rows


def main():
    path, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
    image, channels = rows(path)
    pixel = lambda x, y: tuple(image[y][x * channels:x * channels + 3])
    background = pixel(x0, y0)
    ink = lambda x, y: sum(abs(a - b) for a, b in zip(pixel(x, y), background))
    lines, top = [], None
    for y in range(y0, y1 + 1):
        inked = y < y1 and any(ink(x, y) > 30 for x in range(x0, x1))
        if inked and top is None:
            top = y
        elif not inked and top is not None:
            lines.append((top, y))
            top = None
    for top, bottom in lines:
        columns = [sum(ink(x, y) for y in range(top, bottom)) for x in range(x0, x1)]
        inked = [i for i, c in enumerate(columns) if c > 30]
        left, right = inked[0], inked[-1]
        middle = (left + right) / 2
        gaps, start = [], None
        for i in range(left, right + 1):
            if columns[i] <= 30 and start is None:
                start = i
            elif columns[i] > 30 and start is not None:
                gaps.append((start + i) / 2)
                start = None
        split = min(gaps, key=lambda g: abs(g - middle)) if gaps else middle
        first = sum(c for i, c in enumerate(columns) if i < split)
        second = sum(c for i, c in enumerate(columns) if i >= split)
        print(top, bottom, x0 + left, x0 + right, first, second)


main()
