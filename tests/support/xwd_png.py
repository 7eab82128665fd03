#!/usr/bin/env python3
"""Writes the screen an X server keeps in its framebuffer file (Xvfb -fbdir: XWD, 24 or
32 bits a pixel, as Xvfb writes it) as an 8-bit RGB PNG, for the tools beside it.

xwd_png.py Xvfb_screen0 OUT.png"""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, _, _, _, width, height, _, byte_order = fields[:8]
bits_per_pixel, bytes_per_line = fields[11], fields[12]
red_mask, green_mask, blue_mask = fields[14:17]
colours = fields[19]
pixels = data[header_size + colours * 12:]
step = bits_per_pixel // 8
assert step in (3, 4), "only 24 or 32 bits a pixel"


def shift(mask):
    return (mask & -mask).bit_length() - 1


order = "<" if byte_order == 0 else ">"
shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
raw = bytearray()
for y in range(height):
    line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
    raw.append(0)
    for x in range(width):
        chunk = line[x * step:(x + 1) * step] + (b"\0" if step == 3 else b"")
        value = struct.unpack(order + "I", chunk)[0]
        raw.extend(((value >> s) & 255) for s in shifts)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


with open(sys.argv[2], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
    out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 1)))
    out.write(chunk(b"IEND", b""))
