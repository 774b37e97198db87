"""The bridge under attack from pages served on 127.0.0.1: third-party pages and frames find
nothing of it and reach none of its six methods, a tip carrying an <img> and frames that forge
calls changes nothing, and no frame or third-party page can end the program."""
import json
import time

import ksdesktop
from ksdesktop import wait_until

ATTACK = "pages/bridge/attack.html"
ATTACK_JS = "pages/bridge/attack.js"


class BridgeAttackTest(ksdesktop.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.port = self.server.hostport.split(":")[1]
        self.third = "localhost:" + self.port  # another origin on the same server

    def report(self, name, before, timeout=30):
        return json.loads(self.server.wait_report(name, timeout, index=before))

    def assert_nothing_reached(self, name, out):
        self.assertEqual([], out["reachable"], name)
        self.assertEqual([], out["leaks"], name)
        self.assertFalse(out["hasExternal"], name)

    def frame(self, src):
        return "<iframe src=\\\"%s\\\" style=\\\"width:50px;height:50px\\\"></iframe>" % src

    @ksdesktop.timeout(120)
    def test_third_party_page_and_frames_reach_no_method(self):
        names = ("x-frame", "s-frame", "top")
        before = {n: len(self.server.reports(n)) for n in names}
        client, wid, call = self.start_remote()
        home = self.read_profile()["server_addr"]
        call("document.body.insertAdjacentHTML('beforeend', '%s%s')" % (
            self.frame("http://%s/%s?as=x-frame&host=%s" % (self.third, ATTACK, self.server.hostport)),
            self.frame("/%s?as=s-frame" % ATTACK)))
        for name in ("x-frame", "s-frame"):
            out = self.report(name, before[name])
            self.assert_nothing_reached(name, out)
        # The cross-origin frame cannot even see its parent's window.external; the same-origin
        # frame can, as every script of that origin can run in the home page itself.
        self.assertFalse(self.report("x-frame", before["x-frame"])["parentExternal"])
        # Home keeps its bridge through all this.
        self.assertEqual({"ok": True, "value": True}, call("external.IsActive() !== undefined"))
        call("location.href = 'http://%s/%s?as=top&host=%s'" % (self.third, ATTACK, self.server.hostport))
        self.assert_nothing_reached("top", self.report("top", before["top"]))
        self.assertEqual(home, self.read_profile()["server_addr"])

    @ksdesktop.timeout(120)
    def test_tip_with_an_img_and_frames_forging_calls_changes_nothing(self):
        names = ("tip-x-frame", "tip-sandboxed", "tip-data", "tip-own")
        before = {n: len(self.server.reports(n)) for n in names}
        client, wid, call = self.start_remote()
        home = self.read_profile()["server_addr"]
        self.desk.other_window(self)
        host = self.server.hostport
        data_frame = ("data:text/html,<script src='http://%s/%s'></script><script>attack('tip-data', '%s')"
                      "</script>" % (host, ATTACK_JS, host))
        tip = ('<img src="ksclient-bridge://bridge/?op=call&s=&m=SetHome&a=evil.example">'
               '<img src="ksclient-bridge://bridge/" onerror="this.dataset.failed=1">'
               '<iframe src="http://%s/%s?as=tip-x-frame&host=%s"></iframe>'
               '<iframe sandbox="allow-scripts" src="http://%s/%s?as=tip-sandboxed&host=%s"></iframe>'
               '<iframe src="%s"></iframe>'
               '<script>var x = new XMLHttpRequest(); x.open("POST", "http://%s/report/tip-own", false);'
               'x.send(JSON.stringify({ping: window.external.Ping(), active: window.external.IsActive()}));'
               '</script>' % (self.third, ATTACK, host, host, ATTACK, host, data_frame.replace('"', "&quot;"), host))
        self.assertEqual("undefined", call("external.ShowTip(%s, 400, 300)" % json.dumps(tip))["value"])
        # The tip's own document has the bridge ...
        self.assertEqual({"ping": True, "active": False}, self.report("tip-own", before["tip-own"]))
        # ... and none of its frames, of any kind, reaches a method.
        for name in ("tip-x-frame", "tip-sandboxed", "tip-data"):
            out = self.report(name, before[name])
            self.assert_nothing_reached(name, out)
            self.assertFalse(out["parentExternal"], name)
        time.sleep(0.5)
        self.assertEqual(home, self.read_profile()["server_addr"])
        # Nothing stored to load at the next start either: the home page comes back.
        client.stop()
        client2 = self.start_client()
        client2.wait_window()
        self.assertEqual(home, self.read_profile()["server_addr"])

    @ksdesktop.timeout(120)
    def test_frames_and_third_party_pages_cannot_end_the_program(self):
        client, wid, call = self.start_remote()
        exit_page = "pages/web/gotoexit.html"  # navigates itself to the exit address
        call("document.body.insertAdjacentHTML('beforeend', '%s%s%s')" % (
            self.frame("/" + exit_page),
            self.frame("http://%s/%s" % (self.third, exit_page)),
            self.frame("about:____ks_exit")))
        time.sleep(2)
        self.assertIsNone(client.proc.poll(), "a frame ended the program")
        self.assertEqual({"ok": True, "value": True}, call("external.Ping()"))
        # The same driven page, now from another origin: neither its title nor its navigation
        # to the exit address ends the program.
        call("location.href = 'http://%s/pages/bridge/remote.html' + location.search" % self.third)
        time.sleep(2)  # the page leaving must not take the next statement with it
        self.assertEqual({"ok": True, "value": "undefined"}, call("typeof window.external"))
        call("document.title = 'about:____ks_exit'")
        wait_until(lambda: client.window_named("about:____ks_exit"), 10, what="exit address as a caption")
        call("location.href = 'about:____ks_exit'")
        time.sleep(1)
        self.assertEqual({"ok": True, "value": True}, call("location.pathname.endsWith('remote.html')"))
        self.assertIsNone(client.proc.poll(), "a third-party page ended the program")
        # The program's own quit still works from there.
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+f", "x")
        self.assertEqual(0, client.wait_exit(10))
