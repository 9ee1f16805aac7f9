#!/usr/bin/env python3
"""Checks the colours of a screenshot of the example report's web page.

Usage: page_pixels.py SCREENSHOT.png

The PNG is decoded here with zlib alone. The text lines of the page are
found as bands of rows that hold anything but the background; the example
report shows 14 of them (its other four lines are blanks). The edges of the
glyphs are blends of their colour with the background, their cores the
colour itself: in each band the most frequent of the brightest colours is
the colour of its glyphs, and must be the palette colour of the line's
colour code. The background is checked at the
corners and in the gaps between the lines.
"""
import struct
import sys
import zlib

BLACK = (0x00, 0x00, 0x00)
BRIGHT_BLUE = (0x55, 0x55, 0xFF)
BRIGHT_CYAN = (0x55, 0xFF, 0xFF)
BRIGHT_MAGENTA = (0xFF, 0x55, 0xFF)
YELLOW = (0xFF, 0xFF, 0x55)
WHITE = (0xFF, 0xFF, 0xFF)

# The lines of the example report that show glyphs, with their colours.
EXPECTED_LINES = [
    ("title (@X0D)", BRIGHT_MAGENTA),
    ("date range (@X09)", BRIGHT_BLUE),
    ("total runs (@X0F)", WHITE),
    ("total time (@X0F)", WHITE),
    ("column heading (@X0D)", BRIGHT_MAGENTA),
    ("rule (@X0D)", BRIGHT_MAGENTA),
    ("door line TRIVIA (@X0B)", BRIGHT_CYAN),
    ("door line CHESS (@X0E)", YELLOW),
    ("door line POKER (@X0B)", BRIGHT_CYAN),
    ("door line MAIL (@X0E)", YELLOW),
    ("door line HANGMAN (@X0B)", BRIGHT_CYAN),
    ("door line STARSHIP (@X0E)", YELLOW),
    ("door line STOCKS (@X0B)", BRIGHT_CYAN),
    ("door line DRAGON CAVE (@X0E)", YELLOW),
]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """The image as (width, height, rows of (r, g, b) tuples)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace != 0:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA, not interlaced, is read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, up_left)) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def main():
    width, height, rows = read_png(sys.argv[1])
    print(f"screenshot {sys.argv[1]}: {width}x{height}")
    failures = 0

    def check(what, seen, expected, detail=""):
        nonlocal failures
        ok = seen == expected
        failures += not ok
        print(f"  {'ok  ' if ok else 'FAIL'} {what:32} read {hex_colour(seen)}"
              f"  expected {hex_colour(expected)}{detail}")

    for name, (x, y) in {"top left corner": (0, 0), "top right corner": (width - 1, 0),
                         "bottom left corner": (0, height - 1),
                         "bottom right corner": (width - 1, height - 1)}.items():
        check(f"background, {name}", rows[y][x], BLACK)

    bands, start = [], None
    for y, row in enumerate(rows):
        inked = any(pixel != BLACK for pixel in row)
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            bands.append((start, y))
            start = None
    if start is not None:
        bands.append((start, height))
    print(f"  {len(bands)} text lines found, {len(EXPECTED_LINES)} expected")
    if len(bands) != len(EXPECTED_LINES):
        raise SystemExit("FAIL: the page does not show the example report's lines")

    for (top, bottom), (name, expected) in zip(bands, EXPECTED_LINES):
        counts = {}
        for row in rows[top:bottom]:
            for pixel in row:
                if pixel != BLACK:
                    counts[pixel] = counts.get(pixel, 0) + 1
        brightest = max(max(pixel) for pixel in counts)
        cores = {pixel: n for pixel, n in counts.items() if max(pixel) == brightest}
        seen = max(cores, key=cores.get)
        check(name, seen, expected,
              f"  (rows {top}-{bottom - 1}, {cores[seen]} of {sum(counts.values())} inked pixels)")

    gaps = [(a[1], b[0]) for a, b in zip(bands, bands[1:])]
    gap_pixels = {pixel for top, bottom in gaps for row in rows[top:bottom] for pixel in row}
    check("background, between the lines", gap_pixels.pop() if len(gap_pixels) == 1 else WHITE,
          BLACK, f"  ({len(gaps)} gaps between the lines)")

    if failures:
        raise SystemExit(f"FAIL: {failures} colours differ")
    print("all colours as expected")


if __name__ == "__main__":
    main()
