"""Tools > 服务器设置: the stored address in the box, the reconnect box ticked at every opening,
OK storing the text unchanged and reloading at once when ticked, Cancel, Esc and the close box
changing nothing, and no more than 100 characters confirmed."""
import os
import time

import ksdesktop
from ksdesktop import a11y_find, wait_until

PAGES = os.path.join(os.path.dirname(__file__), "pages")


class ServerDialogTest(ksdesktop.DesktopTestCase):
    def start(self, server_addr, home=None):
        """Starts the client; with home, waits until it has loaded that page once more."""
        self.write_profile({"server_addr": server_addr})
        before = self.server.count("/" + home) if home else 0
        client = self.start_client()
        wid = client.wait_window()
        if home:
            wait_until(lambda: self.server.count("/" + home) > before, 15, what="home page loaded")
        return client, wid

    def open_dialog(self, client, wid):
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+t", "s")

        def find():
            tree = self.desk.a11y(client.proc.pid)
            dialogs = [d for d in a11y_find(tree, role="dialog", name="服务器设置") if "showing" in d["states"]]
            return dialogs[0] if dialogs else None
        dialog = wait_until(find, 10, what="server dialog")
        did = wait_until(lambda: client.window_named("服务器设置"), 5, what="dialog window")
        return dialog, did

    def fields(self, dialog):
        entry = a11y_find(dialog, role="text")[0]
        check = a11y_find(dialog, role="check box")[0]
        return entry.get("text", ""), "checked" in check["states"]

    def test_ok_stores_text_unchanged_and_ticked_reloads_home(self):
        home = "pages/server/home.html"
        client, wid = self.start(self.server.hostport + "/" + home, home)
        dialog, did = self.open_dialog(client, wid)
        self.assertEqual((self.server.hostport + "/" + home, True), self.fields(dialog))
        # A new address with blanks kept as typed; the box stays ticked: the view reloads at once.
        other = "pages/server/other.html"
        self.desk.xdotool("key", "ctrl+a")
        self.desk.xdotool("type", "--delay", 5, " %s/%s " % (self.server.hostport, other))
        self.desk.xdotool("key", "Return")
        wait_until(lambda: client.window_named("服务器设置") is None, 5, what="dialog closed")
        self.assertEqual(" %s/%s " % (self.server.hostport, other), self.read_profile()["server_addr"])
        # The box is ticked again; OK with a plain address loads it at once.
        dialog, did = self.open_dialog(client, wid)
        self.assertTrue(self.fields(dialog)[1])
        self.desk.xdotool("key", "ctrl+a")
        self.desk.xdotool("type", "--delay", 5, "%s/%s" % (self.server.hostport, other))
        before = self.server.count("/" + other)
        self.desk.xdotool("key", "Return")
        wait_until(lambda: self.server.count("/" + other) > before, 10, what="new home loaded at once")

    def test_ok_unticked_stores_without_reload_and_box_is_ticked_again(self):
        home = "pages/server/home.html"
        client, wid = self.start(self.server.hostport + "/" + home, home)
        loads = self.server.count("/" + home)
        dialog, did = self.open_dialog(client, wid)
        self.desk.xdotool("key", "ctrl+a", "BackSpace")
        self.desk.xdotool("key", "Tab")  # to the check box
        self.desk.xdotool("key", "space")
        wait_until(lambda: not self.fields(self.open_state(client))[1], 5, what="box cleared")
        self.press(client, "确定")
        wait_until(lambda: client.window_named("服务器设置") is None, 5, what="dialog closed")
        self.assertEqual("", self.read_profile()["server_addr"])
        time.sleep(1)
        self.assertEqual(loads, self.server.count("/" + home))
        dialog, did = self.open_dialog(client, wid)
        self.assertEqual(("", True), self.fields(dialog))

    def open_state(self, client):
        tree = self.desk.a11y(client.proc.pid)
        return [d for d in a11y_find(tree, role="dialog", name="服务器设置") if "showing" in d["states"]][0]

    def press(self, client, name):
        """Clicks the middle of the dialog's button called name, where the screen reader sees it."""
        button = [b for b in a11y_find(self.open_state(client), role="push button", name=name)][0]
        x, y, w, h = button["extents"]
        self.desk.xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)

    def test_cancel_escape_and_close_box_change_nothing(self):
        addr = self.server.hostport + "/pages/server/home.html"
        client, wid = self.start(addr)
        for how in ("cancel", "escape", "close"):
            with self.subTest(how=how):
                dialog, did = self.open_dialog(client, wid)
                self.desk.xdotool("key", "ctrl+a")
                self.desk.xdotool("type", "changed.example")
                if how == "cancel":
                    self.press(client, "取消")
                elif how == "escape":
                    self.desk.xdotool("key", "Escape")
                else:
                    self.desk.close_window(did)
                wait_until(lambda: client.window_named("服务器设置") is None, 5, what="dialog closed")
                self.assertEqual(addr, self.read_profile()["server_addr"])

    def test_more_than_100_characters_cannot_be_confirmed(self):
        long_addr = "h" * 120
        client, wid = self.start(long_addr)
        dialog, did = self.open_dialog(client, wid)
        self.assertEqual(long_addr, self.fields(dialog)[0])  # shown in full
        self.desk.xdotool("key", "Return")
        wait_until(lambda: a11y_find(self.desk.a11y(client.proc.pid), name="请输入不超过 100 个字符。"),
                   5, what="validation message")
        self.desk.xdotool("key", "Return")  # closes the message
        time.sleep(0.5)
        self.assertEqual(long_addr, self.fields(self.open_state(client))[0])
        self.assertEqual(long_addr, self.read_profile()["server_addr"])
        # Typing stops at 100 characters.
        self.desk.xdotool("key", "ctrl+a", "BackSpace")
        self.desk.xdotool("type", "--delay", 1, "x" * 105)
        self.assertEqual("x" * 100, self.fields(self.open_state(client))[0])
        self.desk.xdotool("key", "Return")
        wait_until(lambda: client.window_named("服务器设置") is None, 5, what="dialog closed")
        self.assertEqual("x" * 100, self.read_profile()["server_addr"])
