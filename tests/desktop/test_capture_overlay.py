"""The capture overlay, driven for real through the capture test program on a known picture."""
import ctypes
import ctypes.util
import os
import subprocess
import time

import ksdesktop

DEMO = os.path.join(ksdesktop.BUILD_DIR, "tests", "desktop", "capture_demo", "capture_demo")
PURPLE = (160, 10, 240)  # the tracker's colour
PANEL_W, PANEL_H = 234, 110
DIM = 0.6  # what of the frozen picture shows outside a selection


def pattern(x, y):
    """The colour the test program's picture has at (x, y)."""
    return (x % 256, y % 256, (16 * (x // 256) + (y // 256)) & 0xFF)


def dimmed(rgb):
    return tuple(round(c * DIM) for c in rgb)


def near(a, b, tolerance=1):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


# The cursor the X server shows now, read through XFixesGetCursorImage.
class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFree.argtypes = [ctypes.c_void_p]
_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
_xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]


def current_cursor(display):
    """(width, height, xhot, yhot, name, argb pixels as a list) of the cursor on display."""
    dpy = _x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    try:
        img = _xfixes.XFixesGetCursorImage(dpy)
        if not img:
            raise RuntimeError("no cursor image")
        c = img.contents
        pixels = [c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height)]
        result = (c.width, c.height, c.xhot, c.yhot, (c.name or b"").decode(), pixels)
        _x11.XFree(img)
        return result
    finally:
        _x11.XCloseDisplay(dpy)


class OverlaySteps(ksdesktop.DesktopTestCase):
    """What a user does with the capture test program's overlay, and the checks."""

    def open_overlay(self, env=None):
        self.crop = os.path.join(self.tmp, "crop.png")
        self.prog = self.start_program([DEMO, "--pattern", "--save", self.crop], name="capture_demo",
                                       env=env)
        ksdesktop.wait_until(lambda: "READY" in self.prog.stdout() or self.prog.proc.poll() is not None,
                             15, what="the overlay on the screen")
        self.assertIsNone(self.prog.proc.poll(), self.prog.stderr())
        time.sleep(0.9)  # the panel slides in after 500 ms

    def move(self, x, y):
        self.desk.xdotool("mousemove", x, y)
        time.sleep(0.08)

    def drag(self, x0, y0, x1, y1):
        self.move(x0, y0)
        self.desk.xdotool("mousedown", 1)
        time.sleep(0.08)
        for i in (1, 2, 3):
            self.move(x0 + (x1 - x0) * i // 3, y0 + (y1 - y0) * i // 3)
        self.desk.xdotool("mouseup", 1)
        time.sleep(0.15)

    def double_click(self, x, y):
        self.move(x, y)
        self.desk.xdotool("click", "--repeat", 2, "--delay", 60, 1)

    def key(self, *names):
        for name in names:
            self.desk.xdotool("key", name)
            time.sleep(0.05)
        time.sleep(0.1)

    def result(self, timeout=5):
        self.prog.wait_exit(timeout)
        return self.prog.stdout().replace("READY\n", "").strip()

    def eventually(self, check, timeout=5.0):
        """Polls check() until it returns a true value; returns the last value (false on time-out).
        The program reacts to input asynchronously, and a loaded machine may take a while."""
        end = time.monotonic() + timeout
        while True:
            value = check()
            if value or time.monotonic() > end:
                return value
            time.sleep(0.1)

    def shot_until(self, name, predicate, timeout=5.0):
        """A screenshot (as rgb()) that satisfies predicate, or the last one taken by timeout."""
        end = time.monotonic() + timeout
        while True:
            image = self.rgb(self.shot(name))
            if predicate(image) or time.monotonic() > end:
                return image
            time.sleep(0.1)

    def still_open(self, wait=0.5):
        time.sleep(wait)
        return self.prog.proc.poll() is None

    def shot(self, name):
        path = os.path.join(self.tmp, name + ".png")
        self.desk.screenshot(path)
        return path

    def rgb(self, png):
        """(width, raw RGB bytes) of a PNG file, read by ImageMagick."""
        size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True,
                              check=True).stdout.split()
        raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        return int(size[0]), int(size[1]), raw

    def pixel_of(self, image, x, y):
        w, _, raw = image
        i = 3 * (y * w + x)
        return tuple(raw[i:i + 3])

    def window_geometry(self, title):
        """(x, y, width, height) of the window called title, or None."""
        out = self.desk.run(["xdotool", "search", "--name", "^%s$" % title, "getwindowgeometry",
                             "--shell"], check=False).stdout
        vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if "X" not in vals:
            return None
        return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])

    def panel_geometry(self):
        return self.window_geometry("CCaptureInfoPanel")



class CaptureOverlayTest(OverlaySteps):
    # --- selecting and confirming ---

    def test_drag_then_double_click_inside_returns_the_rectangle_and_its_frozen_pixels(self):
        self.open_overlay()
        self.drag(300, 250, 420, 330)
        image = self.shot_until("selected", lambda im: self.pixel_of(im, 420, 330) == PURPLE)
        # The outline and the handles in the tracker's colour, the inside still the frozen picture.
        for x, y in ((300, 250), (420, 250), (420, 330), (300, 330), (360, 250), (300, 290)):
            self.assertEqual(self.pixel_of(image, x, y), PURPLE, (x, y))
        self.assertEqual(self.pixel_of(image, 350, 300), pattern(350, 300))
        # Outside the selection the picture is dimmed on the screen, never in the result.
        self.assertTrue(near(self.pixel_of(image, 600, 500), dimmed(pattern(600, 500))),
                        self.pixel_of(image, 600, 500))
        self.assertTrue(near(self.pixel_of(image, 299, 300), dimmed(pattern(299, 300))))
        self.double_click(360, 290)
        self.assertEqual(self.result(), "IDOK 300 250 420 330")
        w, h, raw = self.rgb(self.crop)
        self.assertEqual((w, h), (120, 80))
        for x, y in ((0, 0), (119, 0), (0, 79), (119, 79), (57, 31)):
            self.assertEqual(self.pixel_of((w, h, raw), x, y), pattern(300 + x, 250 + y), (x, y))

    def test_scaled_desktop_selects_in_device_pixels(self):
        self.open_overlay(env=dict(self.env, GDK_SCALE="2"))
        self.drag(301, 251, 421, 331)  # odd device pixels, between two GTK units
        self.key("Left")
        image = self.shot_until("scaled", lambda im: self.pixel_of(im, 420, 331) == PURPLE)
        # Every edge is one device pixel wide: left 300, right 420, top 251, bottom 331.
        for x, y, dx, dy in ((300, 270, 1, 0), (420, 270, 1, 0), (330, 251, 0, 1), (330, 331, 0, 1)):
            self.assertEqual(self.pixel_of(image, x, y), PURPLE, (x, y))
            self.assertNotEqual(self.pixel_of(image, x - dx, y - dy), PURPLE, (x, y))
            self.assertNotEqual(self.pixel_of(image, x + dx, y + dy), PURPLE, (x, y))
        self.double_click(360, 290)
        self.assertEqual(self.result(), "IDOK 300 251 420 331")
        w, h, _ = self.rgb(self.crop)
        self.assertEqual((w, h), (120, 80))

    def test_scaled_panel_has_no_seams_at_its_labels(self):
        self.move(700, 600)
        self.open_overlay(env=dict(self.env, GDK_SCALE="2"))
        x0, y0, _, _ = self.panel_geometry()  # device pixels
        image = self.rgb(self.shot("scaled-panel"))
        # The labels' outer edges in dialog units (left, right, y, height): the caption and the
        # readout side by side (the picture has the readout's box where they meet), the hints.
        labels = [(6, 128, 19, 8), (8, 172, 33, 8), (7, 172, 46, 8), (7, 172, 59, 8)]
        for x, x1, y, h in labels:
            left, right = x0 + 3 * x, x0 + 3 * x1
            for row in range(y0 + 3 * y, y0 + 3 * (y + h)):
                for edge in (left, right):
                    a, b = self.pixel_of(image, edge - 1, row), self.pixel_of(image, edge, row)
                    self.assertTrue(near(a, b, 3), ((x, y), edge, row, a, b))
        self.key("Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def test_double_click_with_nothing_selected_gives_one_pixel(self):
        self.open_overlay()
        self.double_click(500, 400)
        self.assertEqual(self.result(), "IDOK 500 400 501 401")

    def test_double_click_outside_leaves_the_overlay_open(self):
        self.open_overlay()
        self.drag(300, 250, 400, 300)
        self.double_click(600, 500)
        self.assertTrue(self.still_open(), self.prog.stdout())
        self.double_click(400, 280)  # on the right edge: still the selection
        self.assertEqual(self.result(), "IDOK 300 250 400 300")

    def test_right_click_and_escape_reset_then_cancel(self):
        for leave in (("click", 3), ("key", "Escape")):
            with self.subTest(leave=leave):
                self.open_overlay()
                self.drag(300, 250, 400, 300)
                self.desk.xdotool(*leave)
                time.sleep(0.2)
                self.assertTrue(self.still_open(0.2))
                image = self.shot_until("reset", lambda im: self.pixel_of(im, 300, 250) != PURPLE)
                self.assertEqual(self.pixel_of(image, 300, 250), pattern(300, 250))
                self.assertEqual(self.pixel_of(image, 350, 300), pattern(350, 300))
                self.desk.xdotool(*leave)
                self.assertEqual(self.result(), "IDCANCEL")

    # --- keys ---

    def test_arrows_nudge_and_stop_one_pixel_from_the_edge(self):
        d = self.desk
        self.open_overlay()
        self.drag(3, 300, 60, 340)
        self.key("Left", "Left", "Left", "Up")
        self.move(30, 320)
        self.double_click(30, 320)
        self.assertEqual(self.result(), "IDOK 1 299 58 339")

        self.open_overlay()
        self.drag(d.width - 60, d.height - 50, d.width - 3, d.height - 3)
        self.key("Right", "Right", "Right", "Down", "Down", "Down")
        self.double_click(d.width - 30, d.height - 20)
        self.assertEqual(self.result(), "IDOK %d %d %d %d" % (d.width - 58, d.height - 48, d.width - 1,
                                                              d.height - 1))

    def test_delete_and_escape_return_the_panel_to_its_first_hints(self):
        hints = lambda img: [self.pixel_of(img, x, y) for y in range(56, 114, 2) for x in range(12, 240, 3)]
        for clear in ("Delete", "Escape"):
            with self.subTest(clear=clear):
                self.open_overlay()
                self.move(700, 600)
                first = hints(self.rgb(self.shot("mode1")))
                self.drag(300, 300, 400, 400)
                self.move(700, 600)
                self.assertNotEqual(hints(self.shot_until("mode3", lambda im: hints(im) != first)), first)
                self.key(clear)
                self.assertEqual(hints(self.shot_until("cleared", lambda im: hints(im) == first)), first)
                self.assertTrue(self.still_open(0.1))
                self.key("Escape")
                self.assertEqual(self.result(), "IDCANCEL")

    # --- the panel and the position box ---

    def test_panel_keeps_out_of_the_pointers_way(self):
        d = self.desk
        self.open_overlay()
        # The slide-in from y = -h in steps of 7 stops at the last step not below y = 10.
        slid = -PANEL_H + 7 * ((PANEL_H + 10) // 7)
        self.assertEqual(self.panel_geometry(), (10, slid, PANEL_W, PANEL_H))
        self.move(60, 60)
        right = (d.width - PANEL_W - 10, 10)
        self.assertEqual(self.eventually(lambda: self.panel_geometry()[:2] == right and right) or
                         self.panel_geometry()[:2], right)
        self.move(d.width - 60, 60)
        self.assertEqual(self.eventually(lambda: self.panel_geometry()[:2] == (10, 10) and (10, 10)) or
                         self.panel_geometry()[:2], (10, 10))
        # A new size is undone.
        win = self.desk.run(["xdotool", "search", "--name", "^CCaptureInfoPanel$"]).stdout.split()[0]
        self.desk.xdotool("windowsize", win, 400, 300)
        time.sleep(0.3)
        self.assertTrue(self.eventually(lambda: self.panel_geometry()[2:] == (PANEL_W, PANEL_H)))
        self.key("Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def test_colour_readout_follows_the_pixel_under_the_pointer(self):
        self.open_overlay()
        x0, y0 = self.panel_geometry()[:2]
        # The readout label: 64, 19, 64 x 8 dialog units inside the panel.
        readout = lambda im: [self.pixel_of(im, x, y) for y in range(y0 + 28, y0 + 40)
                              for x in range(x0 + 96, x0 + 192)]
        self.move(600, 500)
        time.sleep(0.3)
        first = readout(self.rgb(self.shot("at-a")))
        self.move(700, 300)  # another colour
        second = readout(self.shot_until("at-b", lambda im: readout(im) != first))
        self.assertNotEqual(second, first)
        self.move(600, 500)  # back: the same readout again
        self.assertEqual(readout(self.shot_until("at-a-again", lambda im: readout(im) == first)), first)
        self.key("Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def test_colour_readout_keeps_the_tails_of_its_commas_and_brackets(self):
        self.move(600, 500)
        self.open_overlay()
        x0, y0 = self.panel_geometry()[:2]
        panel = self.rgb(os.path.join(self.source_dir, "res", "bitmaps", "panel_background.png"))
        image = self.rgb(self.shot("readout-tails"))
        # The rows just below the readout's template height (19 + 8 dialog units): only the
        # tails of "," and ")" reach there, drawn over the panel's picture.
        inked = [(x, y) for y in range(40, 44) for x in range(96, 192)
                 if not near(self.pixel_of(image, x0 + x, y0 + y), self.pixel_of(panel, x, y), 40)]
        self.assertTrue(inked, "no text below row 40 of the readout")
        self.key("Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def box_size(self):
        g = self.window_geometry("IDC_POSITION")
        return g[2:] if g else None

    def box_corner_at(self, image, x, y):
        """True when the position box's black frame has its top-left corner at (x, y)."""
        w, h = self.box
        return all(self.pixel_of(image, px, py) == (0, 0, 0)
                   for px, py in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)))

    def test_position_box_follows_and_flips_near_the_edges(self):
        d = self.desk
        self.open_overlay()
        self.move(400, 300)
        self.desk.xdotool("mousedown", 1)
        time.sleep(0.1)
        self.move(410, 310)
        self.box = ksdesktop.wait_until(lambda: self.box_size(), 5, what="the position box")
        # At least its 40 x 53 dialog units, and wide enough for this desktop's numbers.
        self.assertGreaterEqual(self.box[0], 60)
        self.assertGreaterEqual(self.box[1], 79)
        w, h = self.box
        cases = [
            ((500, 400), (503, 400 - h - 3)),                      # right of and above
            ((d.width - 20, 400), (d.width - 20 - w - 3, 400 - h - 3)),  # right edge: left
            ((500, 60), (503, 63)),                                 # top edge: below
        ]
        for (px, py), (bx, by) in cases:
            self.move(px, py)
            image = self.shot_until("box-%d-%d" % (px, py), lambda im: self.box_corner_at(im, bx, by))
            self.assertTrue(self.box_corner_at(image, bx, by), ((px, py), (bx, by)))
        self.desk.xdotool("mouseup", 1)
        time.sleep(0.15)
        image = self.rgb(self.shot("box-hidden"))
        self.assertFalse(self.box_corner_at(image, 503, 63))
        self.key("Escape", "Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def test_cursor_by_handle_side_and_inside_and_its_own_elsewhere(self):
        self.open_overlay()
        self.move(500, 500)
        w, h, xhot, yhot, name, pixels = current_cursor(self.desk.display)
        self.assertEqual((w, h, xhot, yhot), (32, 32, 0, 0))
        self.assertEqual(pixels[0], 0xFF000000)  # the tip: black outline
        fill = {p & 0xFFFFFF for p in pixels if p >> 24 == 0xFF} - {0}
        self.assertGreater(len(fill), 8)  # a rainbow, not one colour
        self.drag(500, 500, 600, 580)
        cases = [((550, 540), "move"), ((500, 500), "nwse-resize"), ((600, 580), "nwse-resize"),
                 ((600, 500), "nesw-resize"), ((550, 500), "ns-resize"), ((530, 580), "ns-resize"),
                 ((600, 520), "ew-resize"), ((500, 560), "ew-resize")]
        for point, expected in cases:
            self.move(*point)
            self.eventually(lambda: current_cursor(self.desk.display)[4] == expected, 3)
            self.assertEqual(current_cursor(self.desk.display)[4], expected, point)
        self.move(700, 700)
        self.assertEqual(current_cursor(self.desk.display)[:4], (32, 32, 0, 0))
        self.key("Escape", "Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def test_double_click_with_a_jitter_confirms_the_selection_as_it_was(self):
        self.open_overlay()
        self.drag(300, 250, 420, 330)
        # Two clicks 2 pixels apart, inside and then on the bottom-right handle.
        for first, second in (((360, 290), (362, 292)), ((420, 330), (418, 328))):
            with self.subTest(first=first):
                self.move(*first)
                self.desk.xdotool("click", 1, "mousemove", second[0], second[1], "click", 1)
                self.assertEqual(self.result(), "IDOK 300 250 420 330")
                self.open_overlay()
                self.drag(300, 250, 420, 330)
        self.key("Escape", "Escape")

    def test_colour_readout_is_right_from_the_first_frame(self):
        self.move(600, 500)
        self.open_overlay()
        x0, y0 = self.panel_geometry()[:2]
        readout = lambda im: [self.pixel_of(im, x, y) for y in range(y0 + 28, y0 + 40)
                              for x in range(x0 + 96, x0 + 192)]
        first = readout(self.rgb(self.shot("first")))
        self.move(700, 300)
        self.shot_until("elsewhere", lambda im: readout(im) != first)
        self.move(600, 500)
        self.assertEqual(readout(self.shot_until("back", lambda im: readout(im) == first)), first)
        self.key("Escape")
        self.assertEqual(self.result(), "IDCANCEL")


class SnapshotMemoryTest(ksdesktop.DesktopTestCase):
    def test_each_snapshot_shows_its_own_moment_and_held_pictures_stay(self):
        probe = os.path.join(ksdesktop.BUILD_DIR, "tests", "desktop", "snapshot_probe", "snapshot_probe")
        prog = self.start_program([probe], name="snapshot_probe")
        self.assertEqual(prog.wait_exit(30), 0, prog.stdout() + prog.stderr())
        self.assertEqual(prog.stdout().strip(), "OK")
