#!/usr/bin/env python3
"""Writes seed inputs for the JPEG fuzzer: one mode byte, then a small DIB block of each bit
count (40-byte header, colour table, bottom-up rows on 4-byte boundaries)."""
import os
import struct
import sys


def dib(width, height, bits):
    entries = 1 << bits if bits <= 8 else 0
    row = ((width * bits + 31) & ~31) // 8
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, row * height, 0, 0, 0, 0)
    table = bytes((i * 37 + k * 11) & 255 for i in range(entries) for k in range(4))
    pixels = bytes((i * 7 + 3) & 255 for i in range(row * height))
    return header + table + pixels


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for bits in (1, 4, 8, 16, 24, 32):
        for width, height in ((1, 1), (3, 2), (10, 3)):
            name = 'seed_%d_%dx%d' % (bits, width, height)
            with open(os.path.join(out, name), 'wb') as f:
                f.write(bytes([0xDC]) + dib(width, height, bits))


if __name__ == '__main__':
    main()
