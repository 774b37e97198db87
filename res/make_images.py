#!/usr/bin/env python3
"""Draws the program's own icons and bitmaps into res/ (standard library only).

Run it after changing a picture: python3 res/make_images.py
The PNG files it writes are committed; the build only bundles them.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(png)


def supersample(width, height, shade, n=4):
    """shade(x, y) -> (r, g, b, a) in floats 0..1 at a sub-pixel point; averaged n x n."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = shade(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (n * n)
            if a > 0:
                px = tuple(int(round(255 * c / acc[3])) for c in acc[:3])
            else:
                px = (0, 0, 0)
            row.append(px + (int(round(255 * a)),))
        rows.append(row)
    return rows


def main_icon(size):
    """A blue speech bubble with a white K: the messenger's icon."""
    s = size / 32.0

    def inside_bubble(x, y):
        x, y = x / s, y / s
        # rounded rectangle 2..30 x 3..24, radius 6
        l, t, r, b, rad = 2, 3, 30, 24, 6
        if l <= x <= r and t <= y <= b:
            cx = min(max(x, l + rad), r - rad)
            cy = min(max(y, t + rad), b - rad)
            if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
                return True
        # tail: triangle (7,23) (15,23) (6,30)
        def side(ax, ay, bx, by):
            return (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        d1, d2, d3 = side(7, 23, 15, 23), side(15, 23, 6, 30), side(6, 30, 7, 23)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    def in_k(x, y):
        x, y = x / s, y / s
        if 10 <= x <= 13.2 and 7 <= y <= 20.5:
            return True
        # two strokes from (13, 14) to (21, 7) and to (21.5, 20.5), 3 units wide
        for (ax, ay, bx, by) in ((12.5, 14.5, 21, 7), (14, 13, 21.5, 20.5)):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            px, py = ax + t * vx, ay + t * vy
            if (x - px) ** 2 + (y - py) ** 2 <= 1.6 ** 2:
                return True
        return False

    def shade(x, y):
        if not inside_bubble(x, y):
            return (0, 0, 0, 0)
        if in_k(x, y):
            return (1, 1, 1, 1)
        t = y / size
        return (0.10 + 0.10 * (1 - t), 0.45 + 0.2 * (1 - t), 0.85, 1)

    return supersample(size, size, shade)


def main_icon_svg():
    """The same icon as a scalable picture, on the same 32-unit grid as main_icon."""
    top = (0.10 + 0.10, 0.45 + 0.2, 0.85)
    bottom = (0.10, 0.45, 0.85)

    def rgb(c):
        return "#%02x%02x%02x" % tuple(round(v * 255) for v in c)
    return """<?xml version="1.0" encoding="UTF-8"?>
<!-- Drawn by res/make_images.py: a blue speech bubble with a white K. -->
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <defs>
    <linearGradient id="fill" x1="0" y1="0" x2="0" y2="32" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="%s"/>
      <stop offset="1" stop-color="%s"/>
    </linearGradient>
  </defs>
  <rect x="2" y="3" width="28" height="21" rx="6" ry="6" fill="url(#fill)"/>
  <path d="M7 23 L15 23 L6 30 Z" fill="url(#fill)"/>
  <rect x="10" y="7" width="3.2" height="13.5" fill="#ffffff"/>
  <path d="M12.5 14.5 L21 7 M14 13 L21.5 20.5" stroke="#ffffff" stroke-width="3.2"
        stroke-linecap="round" fill="none"/>
</svg>
""" % (rgb(top), rgb(bottom))


def main():
    for size in (16, 24, 32, 48, 64, 128, 256):
        write_png("icons/main-%d.png" % size, size, size, main_icon(size))
    with open(os.path.join(HERE, "icons", "main.svg"), "w") as f:
        f.write(main_icon_svg())
    write_png("icons/blank.png", 32, 32, [[(0, 0, 0, 0)] * 32 for _ in range(32)])


if __name__ == "__main__":
    main()
