#!/usr/bin/env python3
"""Checks the committed icon: it is what the generator makes from the text
drawing (the .ico and the PNG preview alike), one 64x64 image at 32 bits per
pixel, fully opaque, holding only near-white and near-black pixels and edge
pixels on the line between the two."""

import os
import subprocess
import sys
import struct
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import icon_format  # noqa: E402
import vasktest  # noqa: E402

RESOURCES = os.path.join(HERE, "..", "resources")


def regenerated(failures):
    """Runs the generator on the drawing and appends to FAILURES where its
    output differs from the committed files: the .ico byte for byte (it is
    uncompressed), the PNG by its decompressed data (its bytes depend on
    zlib)."""
    with tempfile.TemporaryDirectory() as tmp:
        ico, png = os.path.join(tmp, "i.ico"), os.path.join(tmp, "i.png")
        subprocess.run([sys.executable,
                        os.path.join(RESOURCES, "make_icon.py"),
                        os.path.join(RESOURCES, "vask-rpg-icon.txt"),
                        "--ico", ico, "--png", png], check=True)
        for made, committed, decode in (
                (ico, "vask-rpg.ico", bytes),
                (png, "vask-rpg-icon.png", icon_format.png_image)):
            with open(made, "rb") as a, \
                    open(os.path.join(RESOURCES, committed), "rb") as b:
                if decode(a.read()) != decode(b.read()):
                    failures.append("resources/%s is not what make_icon.py "
                                    "makes from the drawing" % committed)


def pixel_faults(bgra):
    """Returns what is wrong with the 32-bit pixels BGRA, or an empty list."""
    faults, light, dark = [], 0, 0
    for at in range(0, len(bgra), 4):
        b, g, r, a = bgra[at:at + 4]
        if a != 255:
            faults.append("pixel %d has alpha %d" % (at // 4, a))
            break
        low, high = min(r, g, b), max(r, g, b)
        if low >= 0xD8:
            light += 1
        elif high <= 0x30:
            dark += 1
        elif high - low > 0x10:
            faults.append("pixel %d (%d, %d, %d) is neither near-white, "
                          "near-black nor a grey between them" % (at // 4,
                                                                  r, g, b))
            break
    # Letters on a background: both colours, the background the larger.
    if not (0.1 < light / (len(bgra) // 4) < 0.5 and dark > light):
        faults.append("%d near-white and %d near-black pixels do not look "
                      "like light letters on a dark ground" % (light, dark))
    return faults


def main():
    failures = []
    regenerated(failures)
    with open(os.path.join(RESOURCES, "vask-rpg.ico"), "rb") as f:
        width, height, bpp, image = icon_format.ico_image(f.read())
    if (width, height, bpp) != (64, 64, 32):
        failures.append("the image is %dx%d at %d bpp" % (width, height, bpp))
    header = struct.unpack_from(icon_format.BITMAP, image, 0)
    size, bw, bh, planes, bits, compression = header[:6]
    if (size, bw, bh, planes, bits, compression) != (40, 64, 128, 1, 32, 0):
        failures.append("unexpected bitmap header %r" % (header,))
    pixels = image[40:40 + 64 * 64 * 4]
    and_mask = image[40 + len(pixels):]
    if len(and_mask) != 64 * 8 or any(and_mask):
        failures.append("the AND mask is not 512 zero bytes")
    failures += pixel_faults(pixels)
    # The preview shows the icon: the same pixels, top row first, as 8-bit
    # RGB rows that each start with filter 0 (none), as the generator
    # writes them.
    with open(os.path.join(RESOURCES, "vask-rpg-icon.png"), "rb") as f:
        header, data = icon_format.png_image(f.read())
    as_rgb = b"".join(b"\0" + bytes(
        c for at in range(y * 256, (y + 1) * 256, 4)
        for c in (pixels[at + 2], pixels[at + 1], pixels[at]))
        for y in reversed(range(64)))
    if header != (64, 64, 8, 2, 0, 0, 0) or data != as_rgb:
        failures.append("the PNG preview does not show the icon's pixels")
    return vasktest.report(failures, "icon")


if __name__ == "__main__":
    sys.exit(main())
