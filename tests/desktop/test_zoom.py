"""Keyboard and zoom in the main window: F5 reloads the page, Ctrl+plus / Ctrl+minus / Ctrl+0
and Ctrl with the wheel zoom it, and the zoom is kept in "zoom_percent" for the next start."""
import time

import ksdesktop
from ksdesktop import wait_until

PAGE = "pages/web/zoom.html"


class ZoomTest(ksdesktop.DesktopTestCase):
    def start(self):
        self.write_profile({"server_addr": self.server.hostport + "/" + PAGE})
        client = self.start_client()
        wid = client.wait_window()
        self.desk.xdotool("windowactivate", "--sync", wid)
        return client, wid

    def width(self, after):
        """The page's width once it reported after the given number of reports."""
        return int(self.server.wait_report("zoom", 15, index=after))

    def zoom_percent(self):
        return self.read_profile().get("zoom_percent")

    def press(self, wid, *keys):
        self.desk.xdotool("windowactivate", "--sync", wid)
        for key in keys:
            self.desk.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.2)

    def wait_zoom(self, percent):
        wait_until(lambda: self.zoom_percent() == str(percent), 10,
                   what="zoom_percent %s (it is %s)" % (percent, self.zoom_percent()))

    def wait_width(self, expected):
        """Waits for the page to report expected (within 2 px)."""
        def near():
            reports = self.server.reports("zoom")
            return reports and abs(int(reports[-1]) - expected) <= 2
        wait_until(near, 10, what="page width %d (last %s)" % (expected, self.server.reports("zoom")[-1:]))

    @ksdesktop.timeout(90)
    def test_keys_and_wheel_zoom_and_the_zoom_is_kept_for_the_next_start(self):
        n = len(self.server.reports("zoom"))
        client, wid = self.start()
        full = self.width(n)
        self.assertIsNone(self.zoom_percent())  # nothing written before the user zooms
        steps = [(("ctrl+plus",), 110), (("ctrl+minus", "ctrl+minus"), 90), (("ctrl+0",), 100),
                 (("ctrl+KP_Add",), 110)]
        for keys, percent in steps:
            self.press(wid, *keys)
            self.wait_zoom(percent)
            self.wait_width(round(full * 100 / percent))
        # Ctrl with the wheel: up zooms in, down zooms out.
        x, y, w, h = self.desk.client_rect(wid)
        self.desk.xdotool("mousemove", x + w // 2, y + h // 2)
        self.desk.xdotool("keydown", "ctrl", "click", "4", "keyup", "ctrl")
        self.wait_zoom(120)
        self.desk.xdotool("keydown", "ctrl", "click", "5", "click", "5", "keyup", "ctrl")
        self.wait_zoom(100)
        self.press(wid, "ctrl+plus", "ctrl+plus")
        self.wait_zoom(120)
        self.press(wid, "alt+f", "x")
        client.wait_exit(10)

        n = len(self.server.reports("zoom"))
        client, wid = self.start()
        self.assertAlmostEqual(self.width(n), full * 100 / 120, delta=2, msg="applied at the next start")

    def test_f5_reloads_the_page(self):
        before = self.server.count("/" + PAGE)
        client, wid = self.start()
        wait_until(lambda: self.server.count("/" + PAGE) == before + 1, 15, what="first load")
        self.press(wid, "F5")
        wait_until(lambda: self.server.count("/" + PAGE) == before + 2, 10, what="reload by F5")
