"""The about box and the server settings dialog with the desktop's own font, at the normal size,
with larger text (GDK_DPI_SCALE=1.5) and doubled (GDK_SCALE=2): every control inside the dialog,
no two overlapping, every text inside its control, the template's arrangement and tab order."""
import os

import ksdesktop
from ksdesktop import a11y_find, wait_until

SCALES = [("normal", {}), ("dpi1.5", {"GDK_DPI_SCALE": "1.5"}), ("scale2", {"GDK_SCALE": "2"})]
CONTROLS = ("push button", "check box", "label", "text", "icon")
SLACK = 1  # pixels of rounding between a text's extents and its control's


def inside(inner, outer, slack=SLACK):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox - slack and y >= oy - slack and x + w <= ox + ow + slack and y + h <= oy + oh + slack


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def right(r):
    return r[0] + r[2]


def bottom(r):
    return r[1] + r[3]


class DialogFitTest(ksdesktop.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.silent_home()  # nothing but the dialogs changes on the screen

    def dialog(self, client, title):
        tree = self.desk.a11y(client.proc.pid)
        found = [d for d in a11y_find(tree, role="dialog", name=title) if "showing" in d["states"]]
        return found[0] if found else None

    def open(self, client, wid, keys, title):
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", *keys)
        return wait_until(lambda: self.dialog(client, title), 10, what=title)

    def controls(self, dialog):
        """The dialog's controls by name, each checked to lie inside it with its text inside it,
        and no two of them overlapping."""
        box = dialog["extents"]
        found = [n for n in a11y_find(dialog) if n["role"] in CONTROLS and "showing" in n["states"]]
        for n in found:
            self.assertTrue(inside(n["extents"], box), "%s %s outside the dialog %s" % (n["name"], n["extents"], box))
            # The address box scrolls its text, as the template's edit box does.
            if n["role"] != "text" and n.get("text_extents") and n["text_extents"][2] > 0:
                self.assertTrue(inside(n["text_extents"], n["extents"]),
                                "text of %r clipped: %s in %s" % (n["name"], n["text_extents"], n["extents"]))
        for i, a in enumerate(found):
            for b in found[i + 1:]:
                self.assertFalse(overlap(a["extents"], b["extents"]),
                                 "%r %s overlaps %r %s" % (a["name"], a["extents"], b["name"], b["extents"]))
        return {n["name"] or n["role"]: n["extents"] for n in found}

    def focused(self, client, title):
        return [n["name"] or n["role"] for n in a11y_find(self.dialog(client, title)) if "focused" in n["states"]]

    def test_dialogs_fit_at_every_scale(self):
        for label, extra in SCALES:
            with self.subTest(scale=label):
                client = self.start_client(env=dict(self.env, **extra))
                try:
                    self.check_dialogs(client, label)
                finally:
                    client.stop()
                    self.programs.remove(client)
                    wait_until(lambda: not self.desk.program_on_bus(), 5, what="bus name released")

    def check_dialogs(self, client, label):
        wid = client.wait_window()

        about = self.open(client, wid, ("alt+h", "a"), "关于 Kesa")
        c = self.controls(about)
        self.desk.screenshot(os.path.join(self.artifacts, "about-%s-%s.png" % (label, self.desk.size)))
        version, address, ok = c["KS Client Version 2.6.0"], c["https://ksclient.example.org/"], c["确定"]
        icon = c["icon"]
        # Icon, then the two lines one above the other, then the button on the right.
        self.assertLessEqual(right(icon), version[0])
        self.assertEqual(version[0], address[0])
        self.assertLessEqual(bottom(version), address[1])
        self.assertLessEqual(max(right(version), right(address)), ok[0])
        self.assertLessEqual(ok[1], version[1])
        self.desk.xdotool("key", "Escape")
        wait_until(lambda: self.dialog(client, "关于 Kesa") is None, 5, what="about box closed")

        server = self.open(client, wid, ("alt+t", "s"), "服务器设置")
        c = self.controls(server)
        self.desk.screenshot(os.path.join(self.artifacts, "server-%s-%s.png" % (label, self.desk.size)))
        text = [n["extents"] for n in a11y_find(server, role="text")][0]
        name, check = c["服务器地址:"], c["重新连接服务器"]
        ok, cancel = c["确定"], c["取消"]
        # The label left of the box on its row; the check box under the box's right end;
        # OK and Cancel at the bottom right, the same size.
        self.assertLessEqual(right(name), text[0])
        self.assertTrue(text[1] <= name[1] + name[3] // 2 <= bottom(text))
        self.assertLessEqual(bottom(text), check[1])
        self.assertLessEqual(abs(right(check) - right(text)), SLACK)
        self.assertLessEqual(bottom(check), ok[1])
        self.assertEqual(ok[1], cancel[1])
        self.assertLessEqual(right(ok), cancel[0])
        self.assertLessEqual(abs(right(cancel) - right(text)), SLACK)
        self.assertEqual(ok[2:], cancel[2:])
        # The template's tab order: OK, Cancel, the address, the check box, round again.
        self.assertEqual(["text"], self.focused(client, "服务器设置"))
        order = []
        for _ in range(4):
            self.desk.xdotool("key", "Tab")
            order.append(wait_until(lambda: self.focused(client, "服务器设置"), 5, what="focus")[0])
        self.assertEqual(["重新连接服务器", "确定", "取消", "text"], order)
        self.desk.xdotool("key", "Escape")
        wait_until(lambda: self.dialog(client, "服务器设置") is None, 5, what="server dialog closed")
