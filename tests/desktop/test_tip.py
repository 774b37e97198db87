"""The notification tip: shown only while the main window is not active, at the screen's lower
right corner (20 and 50 pixels in) at the page's size, rendering the page's HTML, hidden a little
over five seconds after it was last shown, its own window.external working."""
import json
import time

import ksdesktop
from ksdesktop import wait_until


class TipTest(ksdesktop.DesktopTestCase):
    def tip_window(self, client, wid):
        return client.tip_window(wid)

    def show(self, call, html, w, h):
        return call("external.ShowTip(%s, %d, %d)" % (json.dumps(html), w, h))

    @ksdesktop.timeout(90)
    def test_tip_at_its_place_and_size_then_hidden_after_five_seconds(self):
        client, wid, call = self.start_remote()
        other = self.desk.other_window(self)
        html = '<div style="background:#ff0000;width:100%;height:100%">新消息 100%</div>'
        self.assertEqual("undefined", self.show(call, html, 200, 100)["value"])
        shown = time.monotonic()
        tip = wait_until(lambda: self.tip_window(client, wid), 5, what="tip shown")
        W, H = self.desk.width, self.desk.height
        self.assertEqual((W - 200 - 20, H - 100 - 50, 200, 100), tip[1:])
        # Its content painted: the page's red block fills it.
        wait_until(lambda: self.desk.pixel(tip[1] + 100, tip[2] + 80) == (255, 0, 0), 5, what="tip painted")
        self.desk.screenshot(self.artifacts + "/tip-%s.png" % self.desk.size)
        # It never takes the focus: the other program stays the active window.
        self.assertEqual(other, int(self.desk.xdotool("getactivewindow").strip()))
        time.sleep(max(0, 4.0 - (time.monotonic() - shown)))
        self.assertIsNotNone(self.tip_window(client, wid), "still shown before five seconds")
        wait_until(lambda: self.tip_window(client, wid) is None, 4, what="tip hidden")
        self.assertLess(time.monotonic() - shown, 7.5)

    @ksdesktop.timeout(90)
    def test_second_tip_replaces_content_and_restarts_the_time(self):
        client, wid, call = self.start_remote()
        self.desk.other_window(self)
        self.show(call, '<div style="background:#0000ff;width:100%;height:100%">a</div>', 300, 120)
        tip = wait_until(lambda: self.tip_window(client, wid), 5, what="first tip")
        time.sleep(3)
        self.show(call, '<div style="background:#00ff00;width:100%;height:100%">b</div>', 240, 90)
        again = time.monotonic()
        wait_until(lambda: (self.tip_window(client, wid) or (0,))[1:] ==
                   (self.desk.width - 260, self.desk.height - 140, 240, 90), 5, what="tip moved")
        tip = self.tip_window(client, wid)
        wait_until(lambda: self.desk.pixel(tip[1] + 120, tip[2] + 60) == (0, 255, 0), 5, what="new content")
        time.sleep(max(0, 4.0 - (time.monotonic() - again)))
        self.assertIsNotNone(self.tip_window(client, wid), "the time started again")

    def test_no_tip_while_the_main_window_is_active(self):
        client, wid, call = self.start_remote()

        def activated():
            self.desk.xdotool("windowactivate", "--sync", wid)
            return call("external.IsActive()")["value"] is True
        wait_until(activated, 10, interval=0.5, what="main window active")
        self.show(call, "<b>hidden</b>", 200, 100)
        time.sleep(1.5)
        self.assertIsNone(self.tip_window(client, wid))

    def test_the_tips_own_document_has_the_bridge(self):
        client, wid, call = self.start_remote()
        self.desk.other_window(self)
        before = len(self.server.reports("tip-ping"))
        script = ("<b>bold</b><script>var x=new XMLHttpRequest();x.open('POST','http://%s/report/tip-ping',false);"
                  "x.send(JSON.stringify({ping: window.external.Ping(), markup: !!document.querySelector('b')}));"
                  "</script>" % self.server.hostport)
        self.show(call, script, 200, 100)
        got = json.loads(self.server.wait_report("tip-ping", 10, index=before))
        self.assertEqual({"ping": True, "markup": True}, got)

    @ksdesktop.timeout(90)
    def test_sizes_cut_to_the_work_area_and_texts_over_one_mib_refused(self):
        client, wid, call = self.start_remote()
        self.desk.other_window(self)
        area = tuple(int(v) for v in self.desk.xprop("-root", "_NET_WORKAREA").split("=")[1].split(",")[:4])
        self.assertLess(area[3], self.desk.height, "the panel should take part of the screen")
        for w, h in ((100000, 100000), (32767, 32767)):
            self.show(call, '<div style="background:#ff0000;width:100%;height:100%">x</div>', w, h)
            tip = wait_until(lambda: (self.tip_window(client, wid) or (None,) * 5)[1:] == area and
                             self.tip_window(client, wid), 10, what="tip at the work area's size")
            self.assertEqual(area, tip[1:])
            # The window goes on answering at once.
            self.assertEqual({"ok": True, "value": False}, call("external.IsActive()"))
        # A text over 1 MiB is refused with a script error; one just under it is shown.
        self.assertEqual({"ok": False, "error": "TypeError"},
                         call("external.ShowTip('x'.repeat(1048577), 200, 100)"))
        self.show(call, '<div style="background:#0000ff;width:100%;height:100%">' + 'y' * 1048000 + '</div>',
                  200, 100)
        wait_until(lambda: (self.tip_window(client, wid) or (0,))[1:] ==
                   (self.desk.width - 220, self.desk.height - 150, 200, 100), 10, what="tip placed")
        tip = self.tip_window(client, wid)
        wait_until(lambda: self.desk.pixel(tip[1] + 100, tip[2] + 50) == (0, 0, 255), 10, what="long tip painted")
