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


def png_image(data):
    """Returns (IHDR fields, decompressed image data) of the PNG DATA: what
    two encoders of the same picture share, whatever their zlib makes."""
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
    return header, zlib.decompress(idat)
