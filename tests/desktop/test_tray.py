"""Hiding to the tray and coming back, as a user does it with the real panel (tint2) and window
manager (openbox): the close box, the window manager's close key, the tray icon's double click,
its menu by a single click and by a right click, and Exit from that menu."""
import time

import ksdesktop
from ksdesktop import a11y_find, wait_until

TRAY_TIP = ksdesktop.TRAY_TIP


class TrayTest(ksdesktop.DesktopTestCase):
    def start(self):
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: "MAXIMIZED_VERT" in self.desk.xprop("-id", wid, "_NET_WM_STATE"), 10,
                   what="maximised")
        self.desk.xdotool("windowactivate", "--sync", wid)
        return client, wid

    def tray_icon(self, client):
        """(x, y) of the middle of the icon in the panel's tray, or None."""
        r = client.tray_icon()
        return (r[0] + r[2] // 2, r[1] + r[3] // 2) if r else None

    def in_tray(self, wid):
        state = self.desk.xprop("-id", wid, "_NET_WM_STATE", "WM_STATE")
        return "SKIP_TASKBAR" in state and "Iconic" in state

    def close_to_tray(self, client, wid, how="key"):
        if how == "key":
            self.desk.xdotool("key", "alt+F4")
        else:
            # The close box at the right end of openbox's title bar.
            x, y, width, _ = self.desk.client_rect(wid)
            top = int(self.desk.xprop("-id", wid, "_NET_FRAME_EXTENTS").split("=")[1].split(",")[2])
            self.desk.xdotool("mousemove", x + width - 8, y - top // 2, "click", 1)
        wait_until(lambda: self.in_tray(wid), 5, what="window in the tray")
        return wait_until(lambda: self.tray_icon(client), 5, what="tray icon")

    def tray_menu(self, client):
        def find():
            tree = self.desk.a11y(client.proc.pid)
            for menu in a11y_find(tree, role="menu"):
                names = [c["name"] for c in menu["children"]]
                if "打开(O)" in names and "showing" in menu["states"]:
                    return names
            return None
        return wait_until(find, 5, what="tray menu")

    def test_close_box_and_close_key_hide_to_tray_double_click_brings_back(self):
        client, wid = self.start()
        for how in ("box", "key"):
            icon = self.close_to_tray(client, wid, how)
            self.assertIsNone(client.proc.poll())
            self.desk.xdotool("mousemove", icon[0], icon[1], "click", "--repeat", 2, "--delay", 80, 1)
            wait_until(lambda: not self.in_tray(wid), 5, what="window back")
            self.assertNotIn("SKIP_TASKBAR", self.desk.xprop("-id", wid, "_NET_WM_STATE"))
            wait_until(lambda: self.tray_icon(client) is None, 5, what="tray icon gone")
            self.desk.xdotool("windowactivate", "--sync", wid)

    def test_another_close_in_the_tray_keeps_one_icon(self):
        client, wid = self.start()
        self.close_to_tray(client, wid)
        self.desk.close_window(wid)  # as a pager or task bar asks the window manager
        time.sleep(1)
        icons = [w for w in client.windows() if TRAY_TIP in self.desk.xprop("-id", w, "_NET_WM_NAME")]
        self.assertEqual(1, len(icons))
        self.assertTrue(self.in_tray(wid))

    def test_single_click_and_right_click_open_the_tray_menu(self):
        client, wid = self.start()
        icon = self.close_to_tray(client, wid)
        for button in (1, 3):
            self.desk.xdotool("mousemove", icon[0], icon[1], "click", button)
            self.assertEqual(["打开(O)", "屏幕截图(C)", "", "退出(X)"], self.tray_menu(client))
            self.desk.xdotool("key", "Escape")
            time.sleep(0.3)
        self.desk.screenshot(self.artifacts + "/tray-%s.png" % self.desk.size)
        # Open in the menu brings the window back.
        self.desk.xdotool("mousemove", icon[0], icon[1], "click", 3)
        self.tray_menu(client)
        self.desk.xdotool("key", "o")
        wait_until(lambda: not self.in_tray(wid), 5, what="window back by Open")

    def test_exit_from_the_tray_menu_ends_the_program_and_leaves_no_icon(self):
        client, wid = self.start()
        icon = self.close_to_tray(client, wid)
        self.desk.xdotool("mousemove", icon[0], icon[1], "click", 3)
        self.tray_menu(client)
        self.desk.xdotool("key", "x")
        self.assertEqual(0, client.wait_exit(10))
        out = self.desk.run(["xdotool", "search", "--name", TRAY_TIP], check=False).stdout
        self.assertEqual("", out.strip())
