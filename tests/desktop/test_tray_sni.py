"""The tray on a StatusNotifier host, as a user meets it in the Xfce panel (xfce4-panel 4.18,
which hosts both kinds of tray icon): the program's icon is a StatusNotifierItem registered with
the panel's watcher (not an XEmbed icon), with the tool tip "Kesa Messenger"; a real left click
on it brings the window back; its D-Bus menu is the tray menu, which the panel shows on a real
right click, and Open and Exit chosen there by their access keys work; blinking alternates the icon with the
blank one."""
import io
import os
import time

from PIL import Image, ImageChops

import ksdesktop
from ksdesktop import wait_until

DESKTOP_PANEL = "xfce4-panel"
STRIP = 28


class StatusNotifierTrayTest(ksdesktop.DesktopTestCase):
    def shot(self):
        """The panel's rows at the bottom of the screen (it is 31 pixels high), as an image."""
        top = self.desk.height - STRIP
        out = ksdesktop.subprocess.run(["import", "-window", "root", "-crop", "%dx%d+0+%d" % (self.desk.width, STRIP, top),
                                        "+repage", "png:-"], env=self.desk.env, capture_output=True,
                                       check=True, timeout=30).stdout
        return Image.open(io.BytesIO(out)).convert("RGB")

    def in_tray(self, wid):
        state = self.desk.xprop("-id", wid, "_NET_WM_STATE", "WM_STATE")
        return "SKIP_TASKBAR" in state and "Iconic" in state

    def our_item(self, client):
        """The watcher's entry for this client's item, or None."""
        for entry in self.desk.sni_items():
            service = entry.split("/", 1)[0]
            if service.startswith("org.kde.StatusNotifierItem-%d-" % client.proc.pid):
                return service
        return None

    def hide_to_tray(self, client, wid):
        """Closes the window into the tray; returns the item's bus name and its box on the screen
        (x, y, width, height) as the difference the item makes to the panel."""
        self.desk.xdotool("windowactivate", "--sync", wid)
        before = self.shot()
        self.desk.xdotool("key", "alt+F4")
        wait_until(lambda: self.in_tray(wid), 5, what="window in the tray")
        service = wait_until(lambda: self.our_item(client), 5, what="item registered with the watcher")

        def drawn():
            box = ImageChops.difference(before, self.shot()).getbbox()
            return box if box and box[2] - box[0] >= 8 else None
        box = wait_until(drawn, 5, what="item drawn in the panel")
        top = self.desk.height - STRIP
        return service, before, (box[0], box[1] + top, box[2] - box[0], box[3] - box[1])

    def visible_windows(self):
        out = self.desk.run(["xdotool", "search", "--onlyvisible", "--name", ""], check=False).stdout
        return set(int(w) for w in out.split())

    def right_click_menu(self, box):
        """Right-clicks the item for real and waits for the panel's menu, a new window above the
        item at least three items high; returns its (x, y, width, height)."""
        before = self.visible_windows()
        self.desk.xdotool("mousemove", box[0] + box[2] // 2, box[1] + box[3] // 2, "click", 3)

        def menu():
            for w in self.visible_windows() - before:
                try:
                    r = self.desk.client_rect(w)
                except Exception:
                    continue  # gone again
                if r[1] < box[1] and r[3] > 3 * 20:
                    return r
            return None
        return wait_until(menu, 5, what="the panel's menu")

    def start(self):
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: "MAXIMIZED_VERT" in self.desk.xprop("-id", wid, "_NET_WM_STATE"), 10, what="maximised")
        return client, wid

    def test_item_registered_with_the_watcher_left_click_restores(self):
        client, wid = self.start()
        for _ in range(2):
            service, _, box = self.hide_to_tray(client, wid)
            # Only the StatusNotifierItem: no XEmbed icon in the panel's tray besides it.
            self.assertIsNone(client.tray_icon())
            props = self.desk.sni_call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.GetAll",
                                       "org.kde.StatusNotifierItem")[0]
            self.assertEqual(ksdesktop.TRAY_TIP, props["ToolTip"][2])
            self.assertEqual(ksdesktop.TRAY_TIP, props["Title"])
            self.assertEqual("/MenuBar", props["Menu"])
            self.assertEqual("Active", props["Status"])
            self.assertEqual(32, props["IconPixmap"][0][0])
            self.desk.screenshot(os.path.join(self.artifacts, "tray-sni-%s.png" % self.desk.size))
            # A real left click on the item in the panel.
            self.desk.xdotool("mousemove", box[0] + box[2] // 2, box[1] + box[3] // 2, "click", 1)
            wait_until(lambda: not self.in_tray(wid), 5, what="window back by a left click")
            self.assertNotIn("SKIP_TASKBAR", self.desk.xprop("-id", wid, "_NET_WM_STATE"))
            # Active again while not minimised: the item leaves the watcher.
            self.desk.xdotool("windowactivate", "--sync", wid)
            wait_until(lambda: self.our_item(client) is None, 5, what="item gone")

    def test_right_click_shows_the_tray_menu_open_and_exit_work(self):
        client, wid = self.start()
        service, _, box = self.hide_to_tray(client, wid)
        # The menu as exported: its items' labels with their access keys.
        _, layout = self.desk.sni_call(service, "/MenuBar", "com.canonical.dbusmenu.GetLayout", 0, -1, "[]")
        labels = [child[1].get("label", "") if child[1].get("type") != "separator" else "" for child in layout[2]]
        self.assertEqual(["打开(_O)", "屏幕截图(_C)", "", "退出(_X)"], labels)
        # The panel shows it on a real right click, above the item: three items and a separator.
        self.right_click_menu(box)
        self.desk.screenshot(os.path.join(self.artifacts, "tray-sni-menu-%s.png" % self.desk.size))
        self.desk.xdotool("key", "o")
        wait_until(lambda: not self.in_tray(wid), 5, what="window back by Open")
        # Exit from the menu ends the program, and the item leaves the watcher.
        service, _, box = self.hide_to_tray(client, wid)
        self.right_click_menu(box)
        self.desk.xdotool("key", "x")
        self.assertEqual(0, client.wait_exit(10))
        wait_until(lambda: self.our_item(client) is None, 5, what="item gone after Exit")

    @ksdesktop.timeout(90)
    def test_blinking_alternates_the_icon_with_the_blank_one(self):
        client, wid, call = self.start_remote()
        service, before, box = self.hide_to_tray(client, wid)
        top = self.desk.height - STRIP
        area = (box[0], box[1] - top, box[0] + box[2], box[1] - top + box[3])
        blank = before.crop(area)
        shown = self.shot().crop(area)
        call("external.FlashWindow(2)")
        seen = []
        end = time.monotonic() + 4
        while time.monotonic() < end:
            now = self.shot().crop(area)
            state = "icon" if not ImageChops.difference(now, shown).getbbox() else \
                "blank" if not ImageChops.difference(now, blank).getbbox() else "other"
            if not seen or seen[-1] != state:
                seen.append(state)
        # At least blank, icon, blank: the icon vanishes and comes back.
        self.assertGreaterEqual(seen.count("blank"), 2, seen)
        self.assertIn("icon", seen[seen.index("blank"):], seen)
        call("external.FlashWindow(1)")
        time.sleep(0.5)
        steady = [ImageChops.difference(self.shot().crop(area), shown).getbbox() for _ in range(5)]
        self.assertEqual([None] * 5, steady, "the icon should stay after blinking stops")
