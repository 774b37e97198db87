"""Never a lost window: on a desktop with a task bar but no tray host of either kind, closing
the main window only minimises it and keeps its task-bar entry, from which it comes back; when a
tray host appears later (tint2's XEmbed tray or the Xfce panel's StatusNotifier host), closing
hides to that tray again; when the host goes away while the window is in the tray, the window
comes back with its task-bar entry."""
import time

import ksdesktop
from ksdesktop import wait_until

DESKTOP_PANEL = "taskbar"


class NoTrayHostTest(ksdesktop.DesktopTestCase):
    def state(self, wid):
        return self.desk.xprop("-id", wid, "_NET_WM_STATE", "WM_STATE")

    def start(self):
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: "MAXIMIZED_VERT" in self.state(wid), 10, what="maximised")
        self.desk.xdotool("windowactivate", "--sync", wid)
        return client, wid

    def our_item(self, client):
        prefix = "org.kde.StatusNotifierItem-%d-" % client.proc.pid
        return [i for i in self.desk.sni_items() if i.startswith(prefix)]

    def test_close_minimises_and_keeps_the_task_bar_entry(self):
        client, wid = self.start()
        self.desk.xdotool("key", "alt+F4")
        wait_until(lambda: "Iconic" in self.state(wid), 5, what="window minimised")
        time.sleep(0.5)
        self.assertNotIn("SKIP_TASKBAR", self.state(wid))
        self.assertIsNone(client.proc.poll())
        self.assertIsNone(client.tray_icon())
        self.desk.screenshot(self.artifacts + "/tray-nohost-%s.png" % self.desk.size)
        # The task bar's entry (tint2's first task, at the left of the bottom panel) brings it back.
        self.desk.xdotool("mousemove", 60, self.desk.height - 15, "click", 1)
        wait_until(lambda: "Iconic" not in self.state(wid), 5, what="window back from the task bar")

    @ksdesktop.timeout(120)
    def test_a_host_appearing_later_takes_the_window_and_its_going_brings_it_back(self):
        client, wid = self.start()
        for panel in ("tint2-tray", "xfce4-panel"):
            self.desk.start_panel(panel)
            try:
                self.desk.xdotool("windowactivate", "--sync", wid)
                self.desk.xdotool("key", "alt+F4")
                wait_until(lambda: "SKIP_TASKBAR" in self.state(wid) and "Iconic" in self.state(wid), 5,
                           what="window in the %s tray" % panel)
                if panel == "xfce4-panel":
                    wait_until(lambda: self.our_item(client), 5, what="item registered")
                else:
                    wait_until(client.tray_icon, 5, what="XEmbed icon")
            finally:
                self.desk.stop_panel(panel)
            wait_until(lambda: "Iconic" not in self.state(wid), 5, what="window back when %s went" % panel)
            self.assertNotIn("SKIP_TASKBAR", self.state(wid))
            self.assertIsNone(client.tray_icon())
        # No host again: closing only minimises.
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+F4")
        wait_until(lambda: "Iconic" in self.state(wid), 5, what="window minimised")
        self.assertNotIn("SKIP_TASKBAR", self.state(wid))

    @ksdesktop.timeout(120)
    def test_a_window_in_the_tray_moves_to_a_status_notifier_host_that_comes(self):
        client, wid = self.start()
        self.desk.start_panel("tint2-tray")
        try:
            self.desk.xdotool("key", "alt+F4")
            wait_until(client.tray_icon, 5, what="XEmbed icon")
            # A StatusNotifier host comes: the icon becomes an item registered with its watcher,
            # the window staying in the tray.
            self.desk.start_panel("xfce4-panel")
            try:
                wait_until(lambda: self.our_item(client), 5, what="item registered")
                wait_until(lambda: client.tray_icon() is None, 5, what="XEmbed icon gone")
                self.assertIn("SKIP_TASKBAR", self.state(wid))
                self.assertIn("Iconic", self.state(wid))
            finally:
                self.desk.stop_panel("xfce4-panel")
            # The Xfce panel had taken the XEmbed tray over from tint2, so no host is left now and
            # the window comes back.
            self.assertFalse(self.desk.tray_manager())
            wait_until(lambda: "Iconic" not in self.state(wid), 5, what="window back")
            self.assertNotIn("SKIP_TASKBAR", self.state(wid))
        finally:
            self.desk.stop_panel("tint2-tray")
