"""The capture overlay on a desktop of two monitors of different sizes and offsets, with dead
areas that no monitor shows, driven through the capture test program on a known picture."""
import os
import unittest

import ksdesktop
from test_capture_overlay import PANEL_H, PANEL_W, OverlaySteps, pattern


class CaptureMonitorsTest(OverlaySteps):
    """The monitors: the runner's screen size at (0, 100), and a smaller one right of it at the
    top, so that there are dead areas above the first and below the second."""

    @classmethod
    def setUpClass(cls):
        w, h = (int(v) for v in ksdesktop.DesktopTestCase.desk.size.split("x"))
        second = (1024, 768) if w > 1024 else (800, 600)
        cls.layout = [(w, h, 0, 100), (second[0], second[1], w, 0)]
        cls.desk = ksdesktop.Desktop(monitors=["%dx%d+%d+%d" % m for m in cls.layout]).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    def monitor_of(self, x, y):
        for (w, h, mx, my) in self.layout:
            if mx <= x < mx + w and my <= y < my + h:
                return (w, h, mx, my)
        return None

    def test_overlay_covers_every_monitor_and_the_selection_spans_the_seam(self):
        (w0, h0, _, y0), (w1, h1, x1, _) = self.layout
        self.move(300, 400)
        self.open_overlay()
        self.assertEqual(self.window_geometry("CCaptureOverlay"), (0, 0, self.desk.width, self.desk.height))
        image = self.rgb(self.shot("both"))
        for x, y in ((300, 500), (x1 + 100, 300), (x1 + w1 - 1, h1 - 1)):
            self.assertEqual(self.pixel_of(image, x, y), pattern(x, y), (x, y))
        # Across the seam between the monitors.
        rect = (w0 - 100, 200, w0 + 80, 320)
        self.drag(*rect)
        self.double_click(w0 - 20, 260)
        self.assertEqual(self.result(), "IDOK %d %d %d %d" % rect)
        crop = self.rgb(self.crop)
        self.assertEqual(crop[:2], (180, 120))
        for x, y in ((0, 0), (99, 60), (100, 60), (179, 119)):
            self.assertEqual(self.pixel_of(crop, x, y), pattern(rect[0] + x, rect[1] + y), (x, y))

    def test_panel_keeps_to_the_monitor_under_the_pointer(self):
        (w0, h0, _, y0), (w1, h1, x1, _) = self.layout
        self.move(300, 400)
        self.open_overlay()
        slid = y0 - PANEL_H + 7 * ((PANEL_H + 10) // 7)
        self.assertEqual(self.panel_geometry(), (10, slid, PANEL_W, PANEL_H))
        cases = [
            ((x1 + 300, 400), (x1 + 10, 10)),                  # onto the second monitor
            ((x1 + 20, 20), (x1 + w1 - PANEL_W - 10, 10)),      # out of the pointer's way
            ((x1 + w1 - 20, 20), (x1 + 10, 10)),
            ((200, y0 + 300), (10, y0 + 10)),                  # back on the first one
            ((20, y0 + 20), (w0 - PANEL_W - 10, y0 + 10)),
        ]
        for pointer, place in cases:
            self.move(*pointer)
            self.eventually(lambda: self.panel_geometry()[:2] == place, 3)
            x, y, w, h = self.panel_geometry()
            self.assertEqual((x, y), place, pointer)
            # Wholly on one monitor, never in a dead area.
            m = self.monitor_of(x, y)
            self.assertIsNotNone(m)
            self.assertEqual(self.monitor_of(x + w - 1, y + h - 1), m)
        self.key("Escape")
        self.assertEqual(self.result(), "IDCANCEL")

    def test_position_box_stays_on_the_pointers_monitor(self):
        (w0, h0, _, y0), _ = self.layout
        self.open_overlay()
        self.move(w0 - 200, y0 + 300)
        self.desk.xdotool("mousedown", 1)
        self.move(w0 - 20, y0 + 300)
        box = lambda: self.window_geometry("IDC_POSITION")
        _, _, bw, bh = ksdesktop.wait_until(box, 5, what="the position box")
        # Near the first monitor's right edge it flips left of the pointer, not onto the second;
        # near that monitor's top (not the screen's) it goes below the pointer.
        for pointer, corner in (((w0 - 20, y0 + 300), (w0 - 20 - bw - 3, y0 + 300 - bh - 3)),
                                ((w0 - 20, y0 + 40), (w0 - 20 - bw - 3, y0 + 43))):
            self.move(*pointer)
            self.eventually(lambda: box()[:2] == corner, 3)
            self.assertEqual(box()[:2], corner, pointer)
        self.desk.xdotool("mouseup", 1)
        self.key("Escape", "Escape")
        self.assertEqual(self.result(), "IDCANCEL")


if __name__ == "__main__":
    unittest.main()
