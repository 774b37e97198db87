"""The browser host's site answers, asked by the real engine: a new window.external object per
document, each view with its own site and host flags, and the exit address kept from the
engine."""
import os
import re

import ksdesktop

LINE = re.compile(r"^(\w+) title=(.*) flags=0x([0-9a-f]+) made=(\d+) held=(\d) uri=(.*)$")


class HtmlHostTest(ksdesktop.DesktopTestCase):
    def test_every_document_asks_its_own_site(self):
        probe = self.start_program([os.path.join(self.build_dir, "tests", "desktop", "htmlview_probe",
                                                 "htmlview_probe"),
                                    self.server.url("pages/web/home.html"),  # moves on to other.html
                                    "<html><head><title>Tip</title></head><body>tip</body></html>"])

        def documents():
            rows = [LINE.match(line) for line in probe.stdout().splitlines()]
            rows = [m.groups() for m in rows if m]
            titles = {(r[0], r[1]) for r in rows}
            wanted = {("main", "Home"), ("main", "Other"), ("main", "about:____ks_exit"), ("tip", "Tip")}
            return rows if wanted <= titles else None
        rows = ksdesktop.wait_until(documents, 20, what="three documents")
        self.assertEqual(probe.stdout().splitlines()[0], "names RHtmlView RHtmlView")
        for view, title, flags, made, held, uri in rows:
            if not title:
                continue
            self.assertEqual(flags, "40000" if view == "main" else "0", (view, title))
            self.assertEqual(held, "1", (view, title))  # every document has its object
        last = {r[0] + "/" + r[1]: r for r in rows}
        made_home, made_other = int(last["main/Home"][3]), int(last["main/Other"][3])
        self.assertGreater(made_other, made_home, "a new object for the new document")
        # The exit address never reaches the engine: it comes as a title while the page stays.
        self.assertEqual(last["main/about:____ks_exit"][5], self.server.url("pages/web/other.html"))
        self.assertFalse([r for r in rows if r[5].startswith("about:____")])
