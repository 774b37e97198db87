"""The client native on a Wayland desktop (headless sway, waybar's tray, the screenshot portal),
driven by real input through wayvnc and read back with grim: capture from the Tools menu, from
`ksclient --capture` and from the tray menu, the JPEG file (djpeg) and the clipboard (wl-paste)
against the screen, a desktop without a screenshot service, the tip in the output's corner
without the focus, closing to the tray and back by the tray item, a hidden start, blinking, and
Exit from the tray menu."""
import io
import os
import subprocess
import time

from PIL import Image, ImageChops, ImageStat

import kswayland
from ksdesktop import wait_until
from vncinput import BUTTON_RIGHT

DESKTOP_SESSION = "wayland"

PAGE = "pages/capture/blocks.html"
TIP_COLOUR = (0, 255, 0)
BAR_BACKGROUND = (0x20, 0x20, 0x20)
APP_TITLE = "Kesa网络信使"
# A session bus that starts no service: no screenshot portal answers there.
BARE_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""


class WaylandTest(kswayland.WaylandTestCase):
    # --- the client -------------------------------------------------------------------------
    def start(self, env=None, **settings):
        self.shot = os.path.join(self.tmp, "shot.jpg")
        values = {"server_addr": self.server.hostport + "/" + PAGE, "capture_filepath": self.shot,
                  "capture_to_clipboard": 0, "capture_end_notify": 0}
        values.update(settings)
        self.write_profile(values)
        client = self.start_client(env=env)
        wait_until(client.node, 20, what="the main window")
        wait_until(lambda: self.server.count("/" + PAGE) >= 1, 15, what="blocks page requested")
        mid = (self.desk.width // 2, self.desk.height // 2)
        wait_until(lambda: self.desk.pixel(*mid) != (255, 255, 255), 15, what="blocks page painted")
        time.sleep(0.5)
        self.client = client
        return client

    def screen(self, name):
        return Image.open(self.desk.screenshot(os.path.join(self.tmp, name + ".png"))).convert("RGB")

    def rect(self):
        w, h = self.desk.width, self.desk.height
        return (w // 2 - 170, h // 2 - 110, w // 2 + 150, h // 2 + 95)

    # --- the overlay ------------------------------------------------------------------------
    def wait_overlay(self, before):
        """Waits until the overlay's panel has slid in over the screen as it was (before)."""
        area = (10, 10, 200, 60)

        def panel_in():
            return ImageChops.difference(self.screen("overlay").crop(area), before.crop(area)).getbbox()
        wait_until(panel_in, 10, interval=0.2, what="the capture overlay's panel")
        time.sleep(0.5)

    def select(self, rect):
        vnc = self.desk.vnc
        x0, y0, x1, y1 = rect
        vnc.drag(x0, y0, x1, y1, steps=4)
        time.sleep(0.2)
        vnc.double_click((x0 + x1) // 2, (y0 + y1) // 2)

    def assert_shot_matches(self, expected):
        wait_until(lambda: os.path.exists(self.shot) and os.path.getsize(self.shot) > 0, 10, what="the JPEG file")
        time.sleep(0.2)
        out = subprocess.run(["djpeg", "-pnm", self.shot], capture_output=True, check=True).stdout
        got = Image.open(io.BytesIO(out)).convert("RGB")
        self.assertEqual(expected.size, got.size)
        # Quality 100 still subsamples colour: block edges blur, the blocks themselves match.
        mean = ImageStat.Stat(ImageChops.difference(expected, got)).mean
        self.assertLess(max(mean), 3.0, mean)

    def capture_checked(self, start_capture):
        """Starts a capture with start_capture(), selects rect() on the frozen screen and checks the
        file against the screen as it was."""
        before = self.screen("before")
        start_capture()
        self.wait_overlay(before)
        rect = self.rect()
        self.select(rect)
        self.assert_shot_matches(before.crop(rect))
        return before.crop(rect)

    # --- the tray ---------------------------------------------------------------------------
    def tray_icon(self):
        """The middle of the rightmost icon in waybar's tray, or None."""
        bar = self.screen("bar")
        y = self.desk.height - kswayland.BAR_HEIGHT // 2
        for x in range(self.desk.width - 1, self.desk.width - 200, -1):
            if bar.getpixel((x, y)) != BAR_BACKGROUND:
                return x - 9, y
        return None

    def close_to_tray(self):
        # grim draws the pointer: it must not stand where the tray icon is looked for.
        self.desk.vnc.move(self.desk.width // 2, self.desk.height // 2)
        self.desk.run(["swaymsg", "-s", self.desk.swaysock, "[pid=%d] kill" % self.client.proc.pid])
        wait_until(lambda: self.client.node() is None, 10, what="the main window unmapped")
        wait_until(lambda: self.desk.sni_items(), 10, what="the tray item registered")
        return wait_until(self.tray_icon, 10, interval=0.2, what="the tray icon in waybar")

    def tray_menu(self, item):
        """Opens the tray item's menu (waybar shows the item's D-Bus menu) with a right click and
        clicks its item (0 打开, 1 屏幕截图, 2 退出: three rows of equal height, the separator
        between the last two too thin to count)."""
        x, y = wait_until(self.tray_icon, 10, interval=0.2, what="the tray icon in waybar")
        self.desk.vnc.move(x, y)  # grim draws the pointer: it stays where it is from here on
        time.sleep(0.2)
        before = self.screen("menu-before")
        self.desk.vnc.click(x, y, button=BUTTON_RIGHT)
        w, h = self.desk.width, self.desk.height
        above_bar = (w - 400, h - 300, w, h - kswayland.BAR_HEIGHT)
        box = wait_until(lambda: ImageChops.difference(self.screen("menu").crop(above_bar),
                                                       before.crop(above_bar)).getbbox(),
                         10, interval=0.2, what="the tray menu")
        time.sleep(0.3)
        left, top, right, bottom = box[0] + above_bar[0], box[1] + above_bar[1], box[2] + above_bar[0], box[3] + above_bar[1]
        row = (bottom - top) / 3
        self.desk.vnc.move((left + right) // 2, int(top + row * (item + 0.5)))
        time.sleep(0.2)
        self.desk.vnc.click((left + right) // 2, int(top + row * (item + 0.5)))

    def tools_menu_capture(self):
        vnc = self.desk.vnc
        vnc.key("Alt_L", True)
        vnc.key("t")
        vnc.key("Alt_L", False)
        time.sleep(0.3)
        vnc.key("Home")
        vnc.key("Return")

    # --- the tests --------------------------------------------------------------------------
    def test_capture_from_the_tools_menu_writes_the_frozen_screen_and_the_clipboard(self):
        self.start(capture_to_clipboard=1)
        expected = self.capture_checked(self.tools_menu_capture)
        # Read back as another program reads it (wl-paste, through the compositor's data control).
        out = subprocess.run(["wl-paste", "-t", "image/png"], env=self.env, capture_output=True, timeout=10)
        self.assertEqual(0, out.returncode, out.stderr)
        self.assertIsNone(ImageChops.difference(expected, Image.open(io.BytesIO(out.stdout)).convert("RGB")).getbbox())
        # The overlay is gone and the main window has the keyboard again.
        wait_until(lambda: (self.client.node() or {}).get("focused"), 10, what="the main window focused")

    def test_without_a_screenshot_service_the_capture_says_so(self):
        config = os.path.join(self.tmp, "bare-bus.conf")
        with open(config, "w") as f:
            f.write(BARE_BUS % self.tmp)
        bus = self.start_program(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"])
        address = wait_until(lambda: bus.stdout().strip(), 10, what="the bare bus")
        self.start(env=dict(self.env, DBUS_SESSION_BUS_ADDRESS=address))
        self.tools_menu_capture()
        message = wait_until(lambda: self.client.window_named(APP_TITLE), 15, what="the message")
        self.assertTrue(message)
        self.desk.vnc.key("Return")
        wait_until(lambda: self.client.window_named(APP_TITLE) is None, 10, what="the message closed")
        self.assertFalse(os.path.exists(self.shot))

    def test_ksclient_capture_hands_the_capture_to_the_running_program(self):
        self.start()
        self.capture_checked(lambda: self.start_client(["--capture"]))

    def test_the_tip_stands_in_the_corner_without_taking_the_focus_and_goes(self):
        client, _, call = self.start_remote()
        other = self.desk.other_window(self)
        html = '<div style="background:#00ff00;width:100%;height:100%"></div>'
        call("window.external.ShowTip(%r, 200, 100)" % html)
        w, h = self.desk.width, self.desk.height

        def tip_box():
            screen = self.screen("tip")
            mask = Image.eval(ImageChops.difference(screen, Image.new("RGB", screen.size, TIP_COLOUR)).convert("L"),
                              lambda v: 255 if v < 8 else 0)
            return mask.getbbox()
        self.assertEqual((w - 220, h - 150, w - 20, h - 50), wait_until(tip_box, 10, interval=0.2, what="the tip"))
        focused = self.desk.focused()
        self.assertEqual(other["id"], focused and focused["id"])
        wait_until(lambda: tip_box() is None, 8, interval=0.3, what="the tip hidden")

    def test_close_goes_to_the_tray_and_a_click_on_the_item_brings_the_window_back(self):
        self.start()
        x, y = self.close_to_tray()
        self.assertIsNone(self.client.proc.poll())
        self.desk.vnc.click(x, y)
        node = wait_until(self.client.node, 10, what="the main window back")
        self.assertTrue(node.get("visible"))
        # Back from the tray, the item goes as soon as the window is active.
        wait_until(lambda: not self.desk.sni_items(), 10, what="the tray item gone")

    def test_started_hidden_the_window_waits_in_the_tray(self):
        self.write_profile({"server_addr": self.server.hostport + "/" + PAGE})
        self.client = self.start_client(["--hidden"])
        self.desk.vnc.move(self.desk.width // 2, self.desk.height // 2)
        x, y = wait_until(self.tray_icon, 20, interval=0.2, what="the tray icon in waybar")
        self.assertIsNone(self.client.node())
        self.desk.vnc.click(x, y)
        wait_until(self.client.node, 10, what="the main window shown")

    def test_flash_window_blinks_the_tray_item_and_stops_it(self):
        client, _, call = self.start_remote()
        self.client = client
        self.close_to_tray()

        def seen(seconds):
            """Over seconds: {True} when waybar always showed the icon, {True, False} when the
            icon also vanished."""
            states, end = set(), time.monotonic() + seconds
            while time.monotonic() < end:
                states.add(self.tray_icon() is not None)
            return states
        call("window.external.FlashWindow(0)")
        self.assertEqual({True, False}, seen(2.0))
        call("window.external.FlashWindow(1)")
        time.sleep(0.5)
        self.assertEqual({True}, seen(1.5))

    def test_the_tray_menu_captures_and_exits(self):
        self.start()
        self.close_to_tray()
        self.capture_checked(lambda: self.tray_menu(1))
        self.assertIsNone(self.client.node(), "the capture left the window in the tray")
        self.tray_menu(2)
        self.assertEqual(0, self.client.wait_exit(15))
