"""One instance per session and the desktop's commands: a later start brings the running
window to the front (from under another window and out of the tray) and ends with 0, without a
second tray icon or web process (another profile is another instance); --capture starts a capture in the running instance, or starts
the program in the tray first; --hidden starts straight into the tray."""
import os
import subprocess
import time

import ksdesktop
from ksdesktop import wait_until


class InstanceTest(ksdesktop.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.write_profile({"server_addr": self.server.hostport + "/pages/web/home.html"})

    def later_start(self, *args, env=None):
        """Runs the program again as a user would; returns its exit status."""
        r = subprocess.run([self.client_path] + list(args), env=env or self.env, capture_output=True,
                           text=True, timeout=20)
        self.assertEqual("", r.stdout + r.stderr)
        return r.returncode

    def state(self, wid):
        return self.desk.xprop("-id", wid, "_NET_WM_STATE", "WM_STATE")

    def in_tray(self, wid):
        state = self.state(wid)
        return "SKIP_TASKBAR" in state and "Iconic" in state

    def active(self):
        return int(self.desk.xdotool("getactivewindow").strip() or 0)

    def web_processes(self, client):
        out = self.desk.run(["pgrep", "-P", str(client.proc.pid), "WebKitWebProces"], check=False).stdout
        return len(out.split())

    def tray_icons(self):
        return len(self.desk.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % ksdesktop.TRAY_TIP],
                                 check=False).stdout.split())

    def overlay(self):
        return self.desk.run(["xdotool", "search", "--onlyvisible", "--name", "^CCaptureOverlay$"],
                             check=False).stdout.strip()

    def main_window(self, client):
        """The program's window that the window manager manages (in the tray too)."""
        def find():
            for w in client.windows(visible=False):
                if "window state:" in self.desk.xprop("-id", w, "WM_STATE"):
                    return w
            return None
        return wait_until(find, 15, what="main window")

    def assert_in_front(self, client, wid):
        wait_until(lambda: self.active() == wid, 5, what="main window active")
        state = self.state(wid)
        self.assertNotIn("SKIP_TASKBAR", state)
        self.assertNotIn("Iconic", state)
        wait_until(lambda: client.tray_icon() is None, 5, what="tray icon gone")

    def test_later_start_brings_the_window_to_the_front_and_out_of_the_tray(self):
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: self.web_processes(client) >= 1, 15, what="web process")
        webs = self.web_processes(client)
        # From under another program's window.
        self.desk.other_window(self)
        self.assertNotEqual(wid, self.active())
        self.assertEqual(0, self.later_start())
        self.assert_in_front(client, wid)
        # Out of the tray.
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+F4")
        wait_until(lambda: self.in_tray(wid), 5, what="window in the tray")
        wait_until(lambda: client.tray_icon(), 5, what="tray icon")
        self.assertEqual(1, self.tray_icons())
        # As a launcher starts it from the menu entry, with a start-up notification.
        startup = "ksclient-test-%d_TIME0" % os.getpid()
        self.assertEqual(0, self.later_start(env=dict(self.env, DESKTOP_STARTUP_ID=startup)))
        self.assert_in_front(client, wid)
        self.assertIn('"%s"' % startup, self.desk.xprop("-id", wid, "_NET_STARTUP_ID"))
        # Still one program: one main window, no second tray icon, no second web process.
        time.sleep(0.5)
        self.assertEqual([wid], client.windows())
        self.assertEqual(0, self.tray_icons())
        self.assertEqual(webs, self.web_processes(client))
        self.assertIsNone(client.proc.poll())

    def test_another_profile_is_another_instance(self):
        first = self.start_client()
        first.wait_window()
        # As 'make run' starts it: its own profile and web data, beside the user's instance.
        run = os.path.join(self.tmp, "run")
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(run, "config"), XDG_DATA_HOME=os.path.join(run, "data"),
                   XDG_CACHE_HOME=os.path.join(run, "cache"))
        second = self.start_client(env=env)
        second.wait_window()
        self.assertIsNone(first.proc.poll())
        self.assertIsNone(second.proc.poll())
        self.assertTrue(os.path.isdir(os.path.join(run, "data", "Kesa网络信使")))

    def test_hidden_starts_in_the_tray_and_a_later_hidden_start_changes_nothing(self):
        client = self.start_client(["--hidden"])
        icon = wait_until(lambda: client.tray_icon(), 15, what="tray icon")
        self.assertTrue(icon)
        wid = self.main_window(client)
        wait_until(lambda: self.in_tray(wid), 5, what="window in the tray")
        self.assertEqual(0, self.later_start("--hidden"))
        time.sleep(0.5)
        self.assertTrue(self.in_tray(wid))
        self.assertEqual(1, self.tray_icons())
        # A plain start brings it out.
        self.assertEqual(0, self.later_start())
        self.assert_in_front(client, wid)

    def test_capture_into_the_running_instance(self):
        client = self.start_client()
        wid = client.wait_window()
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.assertEqual(0, self.later_start("--capture"))
        wait_until(self.overlay, 10, what="capture overlay")
        # A second request while the overlay is up starts no second capture.
        self.assertEqual(0, self.later_start("--capture"))
        time.sleep(0.5)
        self.assertEqual(1, len(self.overlay().split()))
        self.desk.xdotool("key", "Escape")
        wait_until(lambda: not self.overlay(), 5, what="overlay gone")
        self.assertIsNone(client.proc.poll())
        self.assertEqual([wid], client.windows())

    def test_capture_with_no_instance_starts_the_program_in_the_tray_first(self):
        client = self.start_client(["--capture"])
        wait_until(self.overlay, 20, what="capture overlay")
        # The screen as it was: the main window never showed over it.
        wid = self.main_window(client)
        self.assertTrue(self.in_tray(wid), self.state(wid))
        self.desk.xdotool("key", "Escape")
        wait_until(lambda: not self.overlay(), 5, what="overlay gone")
        wait_until(lambda: client.tray_icon(), 5, what="tray icon")
        self.assertIsNone(client.proc.poll())
        self.desk.screenshot(os.path.join(self.artifacts, "capture-no-instance-%s.png" % self.desk.size))
