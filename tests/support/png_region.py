#!/usr/bin/env python3
"""Compares a region of a screenshot with a window's own picture.

png_region.py SCREEN.png WINDOW.png X Y: prints how many distinct colours the window's
picture holds, and how many of its pixels differ from the screenshot's at (X, Y) on, as
"colours differing total"."""
import sys

from png_pixel import rows

screen, screen_channels = rows(sys.argv[1])
window, window_channels = rows(sys.argv[2])
left, top = int(sys.argv[3]), int(sys.argv[4])
colours, differing, total = set(), 0, 0
for y, line in enumerate(window):
    if top + y >= len(screen):
        break
    for x in range(len(line) // window_channels):
        if (left + x) * screen_channels >= len(screen[top + y]):
            break
        own = bytes(line[x * window_channels:x * window_channels + 3])
        shown = bytes(screen[top + y][(left + x) * screen_channels:(left + x) * screen_channels + 3])
        colours.add(own)
        total += 1
        differing += own != shown
print(len(colours), differing, total)
