#!/usr/bin/env python3
"""Draws the capture tool's own pictures (standard library only).

Run it after changing a picture: python3 res/make_capture_images.py
It writes res/bitmaps/panel_background.png (the info panel, 234 x 110), res/bitmaps/bullet.png
(the hint bullet, 6 x 7, magenta where transparent) and res/cursors/capture.png (the overlay's
32 x 32 arrow cursor, hot spot at its tip (0, 0)). The PNG files are committed; the build only
bundles them.
"""
import colorsys
import os

from make_images import HERE, write_png
MAGENTA = (255, 0, 255, 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def panel_background():
    """A dark slate panel (white text stands on it) with a rounded light frame, a title strip with
    a small camera mark, a band for the colour line and a darker field for the three hint lines."""
    w, h = 234, 110
    top, bottom = (64, 84, 120), (38, 52, 82)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = mix(top, bottom, y / (h - 1))
            # Title strip (rows 3..22): slightly lighter.
            if 3 <= y <= 22 and 3 <= x <= w - 4:
                c = mix(c, (110, 140, 190), 0.35)
            # Colour line band (rows 26..42).
            if 26 <= y <= 42 and 6 <= x <= w - 7:
                c = mix(c, (20, 30, 50), 0.35)
            # Hint field (rows 46..104).
            if 46 <= y <= 104 and 6 <= x <= w - 7:
                c = mix(c, (16, 24, 40), 0.45)
            # Outer frame: a light line one pixel in from the edge, dark at the very edge.
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                c = (20, 26, 40)
            elif edge == 1:
                c = (170, 190, 225)
            row.append(c + (255,))
        rows.append(row)
    # Rounded corners: the corner pixels take the edge colour.
    for (cx, cy) in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        for dx in range(3):
            for dy in range(3 - dx):
                x = cx + dx if cx == 0 else cx - dx
                y = cy + dy if cy == 0 else cy - dy
                rows[y][x] = (20, 26, 40, 255)
    # A small camera mark in the title strip at (8, 6), 16 x 12.
    for y in range(6, 18):
        for x in range(8, 24):
            if 8 <= y <= 17 and (x in (8, 23) or y in (8, 17)):
                rows[y][x] = (235, 235, 245, 255)
            elif y in (6, 7) and 12 <= x <= 16:
                rows[y][x] = (235, 235, 245, 255)
            elif 9 <= y <= 16 and 9 <= x <= 22:
                d = (x - 15.5) ** 2 + (y - 12.5) ** 2
                if d <= 7.5:
                    rows[y][x] = (120, 200, 255, 255)
                elif d <= 12.5:
                    rows[y][x] = (235, 235, 245, 255)
    return w, h, rows


def bullet():
    """A small orange diamond on magenta (transparent)."""
    w, h = 6, 7
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            d = abs(x - 2.5) + abs(y - 3)
            if d <= 1.0:
                row.append((255, 236, 150, 255))
            elif d <= 2.6:
                row.append((250, 170, 40, 255))
            else:
                row.append(MAGENTA)
        rows.append(row)
    return w, h, rows


ARROW = [(0, 0), (0, 24), (6, 18), (11, 29), (16, 27), (11, 17), (19, 17)]


def inside_arrow(x, y):
    """True when the pixel (x, y) lies in the arrow polygon (tip at (0, 0)), sampled at the pixel's
    upper-left quarter so that the tip pixel itself belongs to the arrow."""
    px, py = x + 0.25, y + 0.25
    inside = False
    n = len(ARROW)
    for i in range(n):
        x1, y1 = ARROW[i]
        x2, y2 = ARROW[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            xc = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < xc:
                inside = not inside
    return inside


def capture_cursor():
    """32 x 32 arrow, black outline, rainbow fill, transparent elsewhere."""
    n = 32
    shape = [[inside_arrow(x, y) for x in range(n)] for y in range(n)]
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            if not shape[y][x]:
                row.append((0, 0, 0, 0))
                continue
            border = x == 0 or y == 0 or any(
                not (0 <= x + dx < n and 0 <= y + dy < n and shape[y + dy][x + dx])
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if border:
                row.append((0, 0, 0, 255))
            else:
                hue = ((x + y) / 40.0) % 1.0
                r, g, b = colorsys.hsv_to_rgb(hue, 1.0, 1.0)
                row.append((int(r * 255), int(g * 255), int(b * 255), 255))
        rows.append(row)
    return n, n, rows


def main():
    for folder in ("bitmaps", "cursors"):
        os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    write_png("bitmaps/panel_background.png", *panel_background())
    write_png("bitmaps/bullet.png", *bullet())
    write_png("cursors/capture.png", *capture_cursor())


if __name__ == "__main__":
    main()
