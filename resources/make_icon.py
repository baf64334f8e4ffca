#!/usr/bin/env python3
"""Turns the text drawing of the game's icon into its .ico (and a PNG).

The drawing is 64 lines of 64 characters, one character a pixel:
'#' near-white, '.' near-black, '+' an edge pixel halfway between them.
The .ico holds that one image, 64x64 at 32 bits per pixel, fully opaque.

    make_icon.py DRAWING --ico OUT.ico [--png OUT.png]
"""

import argparse
import struct
import sys
import zlib

SIZE = 64
WHITE = (0xF2, 0xEF, 0xE8)
BLACK = (0x16, 0x14, 0x12)
PALETTE = {
    "#": WHITE,
    ".": BLACK,
    "+": tuple((w + b) // 2 for w, b in zip(WHITE, BLACK)),
}


def read_drawing(path):
    """Returns the drawing at PATH as 64 rows of 64 (r, g, b) pixels, top
    row first; exits with a message naming the line if it is malformed."""
    with open(path, encoding="ascii") as f:
        lines = f.read().splitlines()
    if len(lines) != SIZE:
        sys.exit("%s: %d lines, expected %d" % (path, len(lines), SIZE))
    rows = []
    for number, line in enumerate(lines, 1):
        if len(line) != SIZE or any(ch not in PALETTE for ch in line):
            sys.exit("%s:%d: expected %d of the characters %s"
                     % (path, number, SIZE, "".join(PALETTE)))
        rows.append([PALETTE[ch] for ch in line])
    return rows


def ico_bytes(rows):
    """Returns an .ico file holding ROWS as one 32-bit image with an
    all-zero AND mask, so every pixel is drawn and opaque."""
    xor = b"".join(bytes((b, g, r, 255)) for row in reversed(rows)
                   for r, g, b in row)
    and_mask = bytes(SIZE * SIZE // 8)  # one bit a pixel, rows 4-byte aligned
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image),
                        len(directory) + 16)
    return directory + entry + image


def png_bytes(rows):
    """Returns ROWS as an RGB PNG file."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(
            ">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("drawing")
    parser.add_argument("--ico", required=True)
    parser.add_argument("--png")
    args = parser.parse_args()
    rows = read_drawing(args.drawing)
    with open(args.ico, "wb") as f:
        f.write(ico_bytes(rows))
    if args.png:
        with open(args.png, "wb") as f:
            f.write(png_bytes(rows))


if __name__ == "__main__":
    main()
