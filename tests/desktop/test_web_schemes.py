"""Links to schemes the engine cannot show: the page stays; a followed link goes to the
desktop's handler for its scheme when there is one, and nothing happens otherwise."""
import os
import time

import ksdesktop
from ksdesktop import wait_until

PAGE = "pages/web/schemes.html"


class SchemeLinkTest(ksdesktop.DesktopTestCase):
    def install_handler(self):
        """Makes a recording script the desktop's handler for "kstest-handled:"."""
        log = os.path.join(self.tmp, "handled.txt")
        stub = os.path.join(self.tmp, "handler-stub")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % log)
        os.chmod(stub, 0o755)
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps, exist_ok=True)
        with open(os.path.join(apps, "ks-handler-stub.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Stub\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/kstest-handled;\n" % stub)
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/kstest-handled=ks-handler-stub.desktop\n")
        return log

    def handled(self, log):
        if not os.path.exists(log):
            return []
        with open(log) as f:
            return f.read().split()

    def caption(self, wid):
        out = self.desk.xprop("-id", wid, "_NET_WM_NAME")
        return out.split(" = ", 1)[1].strip().strip('"') if " = " in out else None

    @ksdesktop.timeout(90)
    def test_unknown_scheme_links_keep_the_page(self):
        log = self.install_handler()
        self.write_profile({"server_addr": "%s/%s#script" % (self.server.hostport, PAGE)})
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: self.caption(wid) == "Scheme links", 20, what="page shown")
        time.sleep(1)
        # A script going there without the user hands nothing out.
        self.assertEqual([], self.handled(log))
        geo = dict(line.strip().split(": ", 1) for line in
                   self.desk.xdotool("getwindowgeometry", wid).splitlines()[1:] if ": " in line)
        width, height = (int(v) for v in geo["Geometry"].split("x"))
        self.desk.xdotool("mousemove", "--window", wid, width // 2, height * 30 // 100, "click", "1")
        wait_until(lambda: "kstest-handled:hello-42" in self.handled(log), 10, what="link handed out")
        self.desk.xdotool("mousemove", "--window", wid, width // 2, height * 80 // 100, "click", "1")
        time.sleep(1.5)
        self.assertEqual(["kstest-handled:hello-42"], self.handled(log))
        # The page is still there: no error page took its place.
        self.assertEqual("Scheme links", self.caption(wid))
        self.desk.screenshot(self.artifacts + "/schemes-%s.png" % self.desk.size)
        self.assertEqual((136, 204, 136), self.desk.pixel(*self.point(wid, width // 2, height * 10 // 100)))
        self.assertIsNone(client.proc.poll())

    def point(self, wid, x, y):
        left, top, _, _ = self.desk.client_rect(wid)
        return left + x, top + y
