"""window.external as pages use it: every method in several letter cases, SetHome read back
from the profile, IsActive following the main window and the program's dialogs, FlashWindow on
the caption and on the tray icon, and no working bridge for third-party pages and frames."""
import json
import time

import ksdesktop
from ksdesktop import wait_until

PROBE = "pages/bridge/probe.html"


class BridgeTest(ksdesktop.DesktopTestCase):
    def start(self, page, host=None):
        self.write_profile({"server_addr": (host or self.server.hostport) + "/" + page})
        client = self.start_client()
        wid = client.wait_window()
        return client, wid

    def test_every_method_in_several_letter_cases(self):
        before = len(self.server.reports("probe"))
        client, wid = self.start(PROBE)
        out = json.loads(self.server.wait_report("probe", 20, index=before))
        self.assertTrue(out["hasExternal"])
        for r in out["ping"]:
            self.assertEqual({"ok": True, "value": True}, r)
        self.assertEqual({"ok": True, "value": True}, out["attachNull"])
        self.assertEqual({"ok": True, "value": True}, out["attachFn"])
        self.assertIs(out["isActive"]["value"], out["isactive"]["value"])
        # Missing and unconvertible arguments and unknown names are script errors.
        for key in ("flashMissing", "flashBad", "unknown", "setHomeMissing"):
            self.assertFalse(out[key]["ok"], key)
        self.assertEqual({"ok": True, "value": "undefined"}, out["setHome"])
        self.assertNotIn("forged.example", json.dumps(out["forged"]))
        self.assertEqual(self.server.hostport + "/" + PROBE + "?set=1", self.read_profile()["server_addr"])

    def test_is_active_follows_the_main_window_and_dialogs(self):
        client, wid, call = self.start_remote()
        def activated():
            self.desk.xdotool("windowactivate", "--sync", wid)
            return call("external.IsActive()") == {"ok": True, "value": True}
        wait_until(activated, 10, interval=0.5, what="main window active")
        for keys, title in ((["alt+h", "a"], "关于 Kesa"), (["alt+t", "s"], "服务器设置")):
            self.desk.xdotool("key", *keys)
            wait_until(lambda: client.window_named(title), 5, what=title)
            self.assertEqual({"ok": True, "value": False}, call("external.isActive()"))
            self.desk.xdotool("key", "Escape")
            wait_until(lambda: call("external.IsActive()") == {"ok": True, "value": True}, 5,
                       what="active again after %s" % title)

    def test_flash_window_on_the_caption_and_on_the_tray_icon(self):
        client, wid, call = self.start_remote()
        # Another program active: FlashWindow(1) marks the window as wanting attention.
        self.desk.other_window(self)
        self.assertEqual("undefined", call("external.FlashWindow(1)")["value"])
        wait_until(lambda: "DEMANDS_ATTENTION" in self.desk.xprop("-id", wid, "_NET_WM_STATE"), 5,
                   what="attention asked")
        call("external.flashwindow(0)")
        wait_until(lambda: "DEMANDS_ATTENTION" not in self.desk.xprop("-id", wid, "_NET_WM_STATE"), 5,
                   what="attention cleared")
        # In the tray, any value but 1 blinks the icon and 1 stops it.
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+F4")
        icon = wait_until(lambda: self.tray_icon(client), 5, what="tray icon")
        call("external.FlashWindow(2)")
        seen = set()
        end = time.monotonic() + 3
        while time.monotonic() < end and len(seen) < 2:
            seen.add(self.desk.pixel(icon[0], icon[1]))
            time.sleep(0.07)
        self.assertEqual(2, len(seen), "the icon should change while it blinks")
        call("external.FlashWindow(1)")
        time.sleep(0.5)
        steady = {self.desk.pixel(icon[0], icon[1]) for _ in range(6) if not time.sleep(0.1)}
        self.assertEqual(1, len(steady))

    def tray_icon(self, client):
        r = client.tray_icon()
        # A point on the drawn K: the icon is blue there, the panel grey when blank.
        return (r[0] + r[2] // 2 - 3, r[1] + r[3] // 2) if r else None

    def test_third_party_page_and_frame_get_no_working_bridge(self):
        port = self.server.hostport.split(":")[1]
        third = "localhost:" + port
        before = {n: len(self.server.reports(n)) for n in ("probe", "iframe")}
        # Home is 127.0.0.1; a frame from another origin and a top-level page from it.
        client, wid, call = self.start_remote()
        call("document.body.innerHTML = '<iframe src=\\\"http://%s/%s?as=iframe\\\"></iframe>'" % (third, PROBE))
        frame = json.loads(self.server.wait_report("iframe", 20, index=before["iframe"]))
        self.assertFalse(frame["hasExternal"])
        call("location.href = 'http://%s/%s'" % (third, PROBE))
        page = json.loads(self.server.wait_report("probe", 20, index=before["probe"]))
        self.assertFalse(page["hasExternal"])
        self.assertNotIn("forged", self.read_profile()["server_addr"])
        self.assertIn("remote.html", self.read_profile()["server_addr"])

    def test_same_origin_frame_gets_none_but_home_keeps_it(self):
        before = len(self.server.reports("iframe"))
        client, wid, call = self.start_remote()
        call("document.body.innerHTML = '<iframe src=\\\"/%s?as=iframe\\\"></iframe>'" % PROBE)
        frame = json.loads(self.server.wait_report("iframe", 20, index=before))
        self.assertFalse(frame["hasExternal"])
        self.assertEqual({"ok": True, "value": True}, call("window.external.Ping()"))

    def test_lone_surrogates_nul_and_inherited_names(self):
        client, wid, call = self.start_remote()
        home = self.read_profile()["server_addr"]
        # A lone surrogate arrives as U+FFFD and is stored like any other text.
        self.assertEqual("undefined", call("external.SetHome('a\\ud800b')")["value"])
        self.assertEqual("a\ufffdb", self.read_profile()["server_addr"])
        # A NUL: the text up to it is stored, and the call says so.
        out = call("external.SetHome('c\\u0000d')")
        self.assertEqual({"ok": False, "error": "TypeError"}, out)
        self.assertEqual("c", self.read_profile()["server_addr"])
        # Names the script engine's objects inherit are no methods of the bridge.
        for name in ("constructor", "toString", "__proto__", "hasOwnProperty", "__defineGetter__"):
            self.assertFalse(call("external.%s()" % name)["ok"], name)
            self.assertEqual({"ok": True, "value": False}, call("'%s' in external" % name), name)
        self.assertEqual({"ok": True, "value": True}, call("'pInG' in external"))
        self.assertNotEqual(home, self.read_profile()["server_addr"])
