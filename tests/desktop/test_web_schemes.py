"""Links to schemes the engine cannot show: the page stays; a followed link goes to the
desktop's handler for its scheme when there is one, and nothing happens otherwise."""
import time

import ksdesktop
from ksdesktop import wait_until

PAGE = "pages/web/schemes.html"


class SchemeLinkTest(ksdesktop.DesktopTestCase):
    def caption(self, wid):
        out = self.desk.xprop("-id", wid, "_NET_WM_NAME")
        return out.split(" = ", 1)[1].strip().strip('"') if " = " in out else None

    @ksdesktop.timeout(90)
    def test_unknown_scheme_links_keep_the_page(self):
        log, _ = self.install_handler(["x-scheme-handler/kstest-handled"])
        self.write_profile({"server_addr": "%s/%s#script" % (self.server.hostport, PAGE)})
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: self.caption(wid) == "Scheme links", 20, what="page shown")
        time.sleep(1)
        # A script going there without the user hands nothing out.
        self.assertEqual([], self.handed_out(log))
        geo = dict(line.strip().split(": ", 1) for line in
                   self.desk.xdotool("getwindowgeometry", wid).splitlines()[1:] if ": " in line)
        width, height = (int(v) for v in geo["Geometry"].split("x"))
        self.desk.xdotool("mousemove", "--window", wid, width // 2, height * 30 // 100, "click", "1")
        wait_until(lambda: "kstest-handled:hello-42" in self.handed_out(log), 10, what="link handed out")
        self.desk.xdotool("mousemove", "--window", wid, width // 2, height * 80 // 100, "click", "1")
        time.sleep(1.5)
        self.assertEqual(["kstest-handled:hello-42"], self.handed_out(log))
        # The page is still there: no error page took its place.
        self.assertEqual("Scheme links", self.caption(wid))
        self.desk.screenshot(self.artifacts + "/schemes-%s.png" % self.desk.size)
        self.assertEqual((136, 204, 136), self.desk.pixel(*self.point(wid, width // 2, height * 10 // 100)))
        self.assertIsNone(client.proc.poll())

    def point(self, wid, x, y):
        left, top, _, _ = self.desk.client_rect(wid)
        return left + x, top + y
