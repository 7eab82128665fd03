#!/usr/bin/env python3
"""Types keys into the focused window and times each one to the frame that shows it,
read from the X server's framebuffer (the XWD file of `Xvfb -fbdir`).

  key_frames.py time FRAMEBUFFER X Y WIDTH HEIGHT KEYSYM COUNT INTERVAL [LABEL]
  key_frames.py band FRAMEBUFFER X Y WIDTH HEIGHT KEYSYM
  key_frames.py learn FRAMEBUFFER X Y WIDTH HEIGHT CHORD KEYSYM SETTLE PICTURE
  key_frames.py after FRAMEBUFFER X Y WIDTH HEIGHT CHORD KEYSYM DELAY PICTURE [LABEL]
  key_frames.py click FRAMEBUFFER X Y WIDTH HEIGHT AT_X AT_Y COUNT INTERVAL [LABEL]

`time` sends KEYSYM COUNT times through XTEST, INTERVAL seconds apart, and for each
press watches the rectangle (screen pixels) until a glyph's worth of it changes: at
least MIN_COLUMNS columns, so that a caret's blink (a column or two) is not taken for
the key. Prints one line per key, "LABEL at T s: D ms" (T since the first press, D from
the press to the frame; "none" after TIMEOUT), then "LABEL: median M ms, longest L ms".

`band` sends KEYSYM once, waits for the rectangle to show it, and prints "X Y WIDTH
HEIGHT": the rows of the lowest run of changed rows in the rectangle, from the first
changed column to the rectangle's right edge: where the next keys will show.

`click` does as `time` with a click of the first button at the screen point AT_X AT_Y in
place of a key (the pointer is moved there once, before the first click).

`learn` and `after` time a key that follows a chord whose own frames change the same
rectangle (a paste): `learn` sends CHORD ("ctrl+v"), waits SETTLE seconds, sends
KEYSYM, waits for it to show and settle, and keeps the rectangle's rows where the key
changed them in PICTURE. `after`, in a fresh program in the same state, sends CHORD,
KEYSYM DELAY seconds later, and prints "LABEL: D ms after the chord, K ms after the
key" once those rows show PICTURE again (within a caret's columns).
"""

import ctypes
import mmap
import pickle
import statistics
import struct
import sys
import time

MIN_COLUMNS = 4
TIMEOUT = 30.0
POLL = 0.0005


class Framebuffer:
    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.map[:100])
        header_size, bits_per_pixel, self.line = fields[0], fields[11], fields[12]
        colours = fields[19]
        self.pixel = bits_per_pixel // 8
        self.start = header_size + 12 * colours

    def rows(self, x, y, width, height):
        out = []
        for row in range(y, y + height):
            at = self.start + row * self.line + x * self.pixel
            out.append(self.map[at : at + width * self.pixel])
        return out


def changed_columns(before, after, pixel):
    columns = set()
    for old, new in zip(before, after):
        if old == new:
            continue
        for i in range(0, len(old), pixel):
            if old[i : i + pixel] != new[i : i + pixel]:
                columns.add(i // pixel)
    return len(columns)


class Keyboard:
    def __init__(self):
        x11 = ctypes.CDLL("libX11.so.6")
        xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.x11, self.xtst = x11, xtst
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("no display")

    def code(self, keysym_name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(keysym_name.encode()))
        if not code:
            sys.exit(f"no key for {keysym_name}")
        return code

    def press(self, keysym_name):
        return self.chord(keysym_name)

    # "ctrl+v": the modifiers held down around the last key.
    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def click(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        return time.monotonic()

    def chord(self, chord):
        names = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
        codes = [self.code(names.get(n, n)) for n in chord.split("+")]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return time.monotonic()


def wait_for_glyph(screen, rect, before, pressed):
    """The time the rectangle first shows a glyph's change from `before`, or None."""
    while time.monotonic() - pressed < TIMEOUT:
        if changed_columns(before, screen.rows(*rect), screen.pixel) >= MIN_COLUMNS:
            return time.monotonic()
        time.sleep(POLL)
    return None


def band(screen, keyboard, rect, keysym_name):
    before = screen.rows(*rect)
    if wait_for_glyph(screen, rect, before, keyboard.press(keysym_name)) is None:
        sys.exit("the key never showed")
    time.sleep(0.5)
    after = screen.rows(*rect)
    rows = [n for n, (old, new) in enumerate(zip(before, after)) if old != new]
    last = len(rows) - 1
    while last > 0 and rows[last - 1] == rows[last] - 1:
        last -= 1
    low = rows[last:]
    first_column = min(
        i // screen.pixel for n in low for i in range(0, len(before[n]), screen.pixel)
        if before[n][i : i + screen.pixel] != after[n][i : i + screen.pixel]
    )
    x, y, width, _ = rect
    print(x + first_column, y + low[0] - 2, width - first_column, len(low) + 4)
    return 0


def time_keys(screen, press, rect, count, interval, label):
    delays = []
    first = time.monotonic()
    for n in range(count):
        due = first + n * interval
        while time.monotonic() < due:
            time.sleep(POLL)
        before = screen.rows(*rect)
        pressed = press()
        shown = wait_for_glyph(screen, rect, before, pressed)
        at = pressed - first
        if shown is None:
            print(f"{label} at {at:.2f} s: none", flush=True)
            continue
        delays.append((shown - pressed) * 1000)
        print(f"{label} at {at:.2f} s: {delays[-1]:.1f} ms", flush=True)
    if delays:
        print(f"{label}: median {statistics.median(delays):.1f} ms, longest {max(delays):.1f} ms over {len(delays)} of {count} keys", flush=True)
    return 0 if len(delays) == count else 1


def learn(screen, keyboard, rect, chord, keysym_name, settle, picture):
    keyboard.chord(chord)
    time.sleep(settle)
    before = screen.rows(*rect)
    if wait_for_glyph(screen, rect, before, keyboard.press(keysym_name)) is None:
        sys.exit("the key never showed")
    time.sleep(1.0)
    after = screen.rows(*rect)
    rows = [n for n, (old, new) in enumerate(zip(before, after)) if old != new]
    with open(picture, "wb") as out:
        pickle.dump({n: after[n] for n in rows}, out)
    return 0


def after(screen, keyboard, rect, chord, keysym_name, delay, picture, label):
    with open(picture, "rb") as f:
        want = pickle.load(f)
    rows = sorted(want)
    chorded = keyboard.chord(chord)
    while time.monotonic() < chorded + delay:
        time.sleep(POLL)
    pressed = keyboard.press(keysym_name)
    while time.monotonic() - pressed < TIMEOUT:
        now = screen.rows(*rect)
        if changed_columns([want[n] for n in rows], [now[n] for n in rows], screen.pixel) < MIN_COLUMNS:
            shown = time.monotonic()
            print(f"{label}: {(shown - chorded) * 1000:.0f} ms after the chord, {(shown - pressed) * 1000:.0f} ms after the key", flush=True)
            return 0
        time.sleep(POLL)
    print(f"{label}: none", flush=True)
    return 1


def main():
    if len(sys.argv) >= 11 and sys.argv[1] in ("learn", "after"):
        screen = Framebuffer(sys.argv[2])
        rect = tuple(int(a) for a in sys.argv[3:7])
        keyboard = Keyboard()
        chord, key, seconds, picture = sys.argv[7], sys.argv[8], float(sys.argv[9]), sys.argv[10]
        if sys.argv[1] == "learn":
            return learn(screen, keyboard, rect, chord, key, seconds, picture)
        label = sys.argv[11] if len(sys.argv) > 11 else key
        return after(screen, keyboard, rect, chord, key, seconds, picture, label)
    if len(sys.argv) >= 11 and sys.argv[1] == "click":
        screen = Framebuffer(sys.argv[2])
        rect = tuple(int(a) for a in sys.argv[3:7])
        keyboard = Keyboard()
        keyboard.move(int(sys.argv[7]), int(sys.argv[8]))
        time.sleep(0.3)
        label = sys.argv[11] if len(sys.argv) > 11 else "click"
        return time_keys(screen, keyboard.click, rect, int(sys.argv[9]), float(sys.argv[10]), label)
    if len(sys.argv) < 8 or sys.argv[1] not in ("time", "band"):
        print(__doc__, file=sys.stderr)
        return 2
    screen = Framebuffer(sys.argv[2])
    rect = tuple(int(a) for a in sys.argv[3:7])
    keyboard = Keyboard()
    if sys.argv[1] == "band":
        return band(screen, keyboard, rect, sys.argv[7])
    count, interval = int(sys.argv[8]), float(sys.argv[9])
    label = sys.argv[10] if len(sys.argv) > 10 else sys.argv[7]
    return time_keys(screen, lambda: keyboard.press(sys.argv[7]), rect, count, interval, label)


if __name__ == "__main__":
    sys.exit(main())
