"""The main window as a user meets it: one maximised window, its caption, the full main menu,
the status bar with its prompts, the about box, File > Exit and the command-line options."""
import os
import subprocess
import time

import ksdesktop
from ksdesktop import a11y_find, wait_until

APP_TITLE = "Kesa网络信使"

# Resource 128 as a screen reader reads it: popup, then its items (None for a separator),
# each with its access key.
MAIN_MENU = [
    ("文件(F)", "<Alt>f", [None, ("退出(X)", "x")]),
    ("查看(V)", "<Alt>v", [("状态栏(S)", "s"), ("刷新(F)", "f")]),
    ("工具(T)", "<Alt>t", [("屏幕截图(C)", "c"), None, ("服务器设置(S)", "s"), ("屏幕截图设置(C)", "c")]),
    ("帮助(H)", "<Alt>h", [("关于 Kesa(A)...", "a")]),
]


class MainWindowTest(ksdesktop.DesktopTestCase):
    def setUp(self):
        super().setUp()
        # The caption is the program's own until a page title would replace it.
        self.silent_home()

    def start(self):
        client = self.start_client()
        wid = client.wait_window()
        wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.desk.xprop("-id", wid, "_NET_WM_STATE"),
                   10, what="maximised main window")
        return client, wid

    def tree(self, client):
        return wait_until(lambda: self.desk.a11y(client.proc.pid), 10, what="accessible client")

    def status_text(self, client):
        bars = a11y_find(self.tree(client), role="status bar")
        return bars[0]["name"] if bars else None

    def test_one_maximised_window_with_caption_menu_and_status_bar(self):
        client, wid = self.start()
        self.assertEqual([wid], client.windows())
        state = self.desk.xprop("-id", wid, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", state)
        self.assertIn('"%s"' % APP_TITLE, self.desk.xprop("-id", wid, "_NET_WM_NAME"))

        tree = self.tree(client)
        bar = a11y_find(tree, role="menu bar")[0]
        got = []
        for popup in bar["children"]:
            items = [None if c["role"] == "separator" else (c["name"], c["binding"].split(";")[0])
                     for c in popup["children"]]
            got.append((popup["name"], popup["binding"].split(";")[0], items))
        self.assertEqual(MAIN_MENU, got)
        status = a11y_find(tree, role="status bar")
        self.assertEqual(1, len(status))
        self.assertEqual("就绪", status[0]["name"])
        # Beside the message pane, the CAP, NUM and SCRL indicators.
        bar = [n for n in a11y_find(tree) if status[0] in n["children"]][0]
        self.assertEqual(4, len(bar["children"]))
        self.assertEqual(3, len(a11y_find(bar, role="label")) - len(a11y_find(status[0], role="label")))
        self.desk.screenshot(os.path.join(self.artifacts, "main-window-%s.png" % self.desk.size))

    def test_highlighted_item_shows_its_prompt_then_ready_returns(self):
        client, wid = self.start()
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+t")
        wait_until(lambda: self.status_text(client) == "截取屏幕中的一块图形，自动存为文件", 5,
                   what="prompt of the capture item")
        self.desk.xdotool("key", "Down")
        wait_until(lambda: self.status_text(client) == "设置信使服务器的地址", 5,
                   what="next prompt (status now %r)" % self.status_text(client))
        self.desk.xdotool("key", "Escape", "Escape")
        wait_until(lambda: self.status_text(client) == "就绪", 5, what="idle text back")

    def about_box(self, client):
        return wait_until(lambda: client.window_named("关于 Kesa"), 10, what="about box")

    def test_about_box_shows_version_and_closes_by_ok_and_escape(self):
        client, wid = self.start()
        for close_key in ("Escape", "Return"):
            self.desk.xdotool("windowactivate", "--sync", wid)
            self.desk.xdotool("key", "alt+h", "a")
            about = self.about_box(client)
            tree = self.tree(client)
            dialog = [n for n in a11y_find(tree, name="关于 Kesa") if n["role"] == "dialog"][0]
            labels = [n["name"] for n in a11y_find(dialog, role="label")]
            self.assertIn("KS Client Version 2.6.0", labels)
            self.assertTrue(any(l.startswith("https://") for l in labels), labels)
            self.assertEqual(["确定"], [n["name"] for n in a11y_find(dialog, role="push button")])
            if close_key == "Escape":
                self.desk.screenshot(os.path.join(self.artifacts, "about-box-%s.png" % self.desk.size))
            # "确定" has the focus, so Return presses it.
            self.desk.xdotool("key", close_key)
            wait_until(lambda: about not in client.windows(), 5, what="about box closed")
        # The main window keeps working: its menu still answers.
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+v")
        wait_until(lambda: self.status_text(client) == "显示或隐藏状态栏", 5, what="menu still working")
        self.desk.xdotool("key", "Escape", "Escape")

    def test_file_exit_ends_the_program(self):
        client, wid = self.start()
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+f", "x")
        self.assertEqual(0, client.wait_exit(10))

    def test_close_box_does_not_end_the_program(self):
        client, wid = self.start()
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+F4")
        time.sleep(1)
        self.assertIsNone(client.proc.poll())

    def test_data_goes_to_the_test_folders_only(self):
        real = os.path.join(os.path.expanduser("~"), ".local", "share", APP_TITLE)
        before = os.stat(real).st_mtime if os.path.exists(real) else None
        client, wid = self.start()
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+f", "x")
        client.wait_exit(10)
        self.assertTrue(os.path.isdir(os.path.join(self.env["XDG_DATA_HOME"], APP_TITLE)))
        after = os.stat(real).st_mtime if os.path.exists(real) else None
        self.assertEqual(before, after)


class CommandLineTest(ksdesktop.DesktopTestCase):
    def run_client(self, *args, env=None):
        return subprocess.run([self.client_path] + list(args), env=env or self.env,
                              capture_output=True, text=True, timeout=20)

    def test_options(self):
        cases = [
            (["--help"], 0, "--version", ""),
            (["--version"], 0, "2.6.0", ""),
            (["--bogus"], 2, "", "--bogus"),
            (["--help", "extra"], 2, "", "extra"),
            (["file.kesa"], 2, "", "file.kesa"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                r = self.run_client(*args)
                self.assertEqual(status, r.returncode, r.stderr)
                self.assertIn(out, r.stdout)
                self.assertIn(err, r.stderr)

    def test_help_speaks_english_unless_the_locale_is_chinese(self):
        for lang, head in (("C.UTF-8", "Usage: ksclient"), ("en_GB.UTF-8", "Usage: ksclient"),
                           ("zh_CN.UTF-8", "用法: ksclient"), ("zh_TW.UTF-8", "用法: ksclient")):
            with self.subTest(lang=lang):
                r = self.run_client("--help", env=dict(self.env, LC_ALL=lang, LANG=lang))
                self.assertEqual(0, r.returncode, r.stderr)
                self.assertTrue(r.stdout.startswith(head), r.stdout)
                for option in ("--capture", "--hidden", "--help", "--version"):
                    self.assertIn(option, r.stdout)

    def test_no_display_fails_with_a_message(self):
        env = dict(self.env, DISPLAY=":999")
        r = self.run_client(env=env)
        self.assertEqual(1, r.returncode)
        self.assertIn("DISPLAY", r.stderr)
