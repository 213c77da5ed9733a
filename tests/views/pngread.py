#!/usr/bin/env python3
"""Reads a PNG file with nothing but zlib, as a reader independent of the program's.

Usage: pngread.py FILE [RRGGBB...]
Prints "width height bit-depth colour-type" on the first line, then, for each colour
given, the number of pixels of exactly that colour. Checks the signature, every chunk's
CRC, and that the image data holds exactly the rows the header announces. Reads 8-bit
RGB (colour type 2) and RGBA (6) images without interlacing; anything else is an error.
"""

import struct
import sys
import zlib


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def read_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("no PNG signature")
    pos = 8
    while pos < len(data):
        if pos + 8 > len(data):
            fail("cut chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            fail("cut chunk")
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            fail("bad CRC in " + kind.decode("latin-1"))
        yield kind, body
        pos += 12 + length
        if kind == b"IEND":
            return
    fail("no IEND")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def main(argv):
    if len(argv) < 2:
        fail(__doc__)
    with open(argv[1], "rb") as f:
        data = f.read()
    header = None
    compressed = b""
    for kind, body in read_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        fail("no IHDR")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail("unsupported form %d/%d/%d" % (depth, colour, interlace))
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(compressed)
    if len(raw) != height * (stride + 1):
        fail("image data of %d bytes, expected %d" % (len(raw), height * (stride + 1)))

    wanted = {bytes.fromhex(c): 0 for c in argv[2:]}
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                fail("unknown filter %d" % kind)
        for x in range(0, stride, channels):
            pixel = bytes(row[x:x + 3])
            if pixel in wanted:
                wanted[pixel] += 1
        previous = row

    print(width, height, depth, colour)
    for colour_bytes in (bytes.fromhex(c) for c in argv[2:]):
        print(wanted[colour_bytes])


if __name__ == "__main__":
    main(sys.argv)
