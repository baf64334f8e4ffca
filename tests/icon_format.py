"""Reads the parts of the .ico format the game's icon uses."""

import struct
import zlib

ENTRY = "<BBBBHHII"  # width, height, colours, reserved, planes, bpp, size, offset
BITMAP = "<IiiHHIIiiII"  # BITMAPINFOHEADER


def ico_image(data):
    """Returns (width, height, bits per pixel, image bytes) of the one image
    in the .ico DATA; raises ValueError when DATA holds anything else."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind, count) != (0, 1, 1):
        raise ValueError("not an .ico with one image: %r"
                         % ((reserved, kind, count),))
    width, height, _, _, _, bpp, size, offset = struct.unpack_from(
        ENTRY, data, 6)
    if offset + size != len(data):
        raise ValueError("the image does not fill the rest of the file")
    return width or 256, height or 256, bpp, data[offset:offset + size]


def png_pixels(data):
    """Returns (width, height, rows of RGB bytes) of the 8-bit RGB PNG DATA,
    decoded, so that two encoders of the same picture compare equal."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError("not an 8-bit RGB PNG without interlacing")
    raw, stride, rows = zlib.decompress(idat), width * 3, []
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b, c = prev[x], prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[x] = (line[x] + pred) & 255
            elif kind != 0:
                raise ValueError("unknown PNG filter %d" % kind)
        rows.append(bytes(line))
        prev = line
    return width, height, rows
