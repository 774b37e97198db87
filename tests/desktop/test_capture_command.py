"""The screen capture end to end in the real client: Tools > 屏幕截图 by keyboard and the tray
menu's 屏幕截图 by the pointer, a rectangle dragged and double-clicked on the frozen screen, the
JPEG file (read by djpeg) and the clipboard (read by xclip as another program) against the
screen, the notice and "capture_end_notify", save as, and Tools > 屏幕截图设置."""
import functools
import io
import os
import subprocess
import time

from PIL import Image, ImageChops, ImageFilter

import ksdesktop
from ksdesktop import a11y_find, wait_until

PAGE = "pages/capture/blocks.html"
HEAD = "您的屏幕截图：\r\n\r\n"
FILE_PIECE = "已保存在文件[ %s ]中，您可以将此图片作为附件发送给其他用户；\r\n\r\n"
CLIP_PIECE = "已保存在剪贴板上，您可以将其粘贴到其他软件中；"
NOTICE = "屏幕截图"
SETTINGS = "屏幕截图设置"
SAVED = "截图已成功保存！"
SAVE_FAILED = "截图保存时发生错误。"
FAILED_PIECE = "未能保存文件[ %s ]：%s。\r\n\r\n"
# The dialogs' controls, found by role and name.
NOTICE_CHECK = ("check box", "以后不再提示")
NOTICE_SAVE_AS = ("push button", "将截图另存为...")
SETTINGS_OK = ("push button", "确定")
SETTINGS_CANCEL = ("push button", "取消")
SETTINGS_BROWSE = ("push button", "浏览...")
SETTINGS_CLIPBOARD = ("check box", "复制图片到剪贴板")
SETTINGS_NOTIFY = ("check box", "截屏完成后给出提示")


class CaptureSteps(ksdesktop.DesktopTestCase):
    """What a user does with the client, the overlay and the capture dialogs, and the checks."""
    # --- the client -------------------------------------------------------------------------
    def start(self, env=None, **settings):
        self.shot = settings.pop("capture_filepath", os.path.join(self.tmp, "shot.jpg"))
        values = {"server_addr": self.server.hostport + "/" + PAGE, "capture_filepath": self.shot}
        values.update(settings)
        self.write_profile(values)
        client = self.start_client(env=dict(self.env, **env) if env else None)
        wid = client.wait_window()
        wait_until(lambda: "MAXIMIZED_VERT" in self.desk.xprop("-id", wid, "_NET_WM_STATE"), 10,
                   what="maximised")
        wait_until(lambda: self.server.count("/" + PAGE) >= 1, 15, what="blocks page requested")
        # The blocks are painted once the middle of the screen shows one of them.
        wait_until(lambda: self.desk.pixel(self.desk.width // 2, self.desk.height // 2) != (255, 255, 255),
                   15, what="blocks page painted")
        time.sleep(0.5)
        self.client = client
        return client, wid

    def dialog(self, name):
        """The showing dialog called name in the accessibility tree, or None."""
        tree = self.desk.a11y(self.client.proc.pid)
        found = [d for d in a11y_find(tree, role="dialog", name=name) if "showing" in d["states"]]
        return found[0] if found else None

    def control(self, name, which):
        """The control which (role, name) of the showing dialog called name."""
        dialog = wait_until(lambda: self.dialog(name), 10, what=name)
        found = a11y_find(dialog, role=which[0], name=which[1])
        self.assertTrue(found, "%s has no %s %s" % (name, which[0], which[1]))
        return found[0]

    def click_in(self, name, which):
        x, y, w, h = self.control(name, which)["extents"]
        self.desk.xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)
        time.sleep(0.2)

    def capture_from_tools_menu(self, wid):
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+t")
        time.sleep(0.2)
        # 屏幕截图(C) is the first item. Its key C is also that of 屏幕截图设置(C), so the key only
        # highlights one of them, depending on the last choice; Home always goes to the first.
        self.desk.xdotool("key", "Home")
        time.sleep(0.1)
        self.desk.xdotool("key", "Return")

    def capture(self, wid):
        """A capture from the Tools menu of the rectangle rect(); the frozen pixels of it."""
        self.capture_from_tools_menu(wid)
        self.wait_overlay()
        return self.select(self.rect())

    def capture_from_tray_menu(self, wid):
        self.hide_to_tray(wid)
        return self.capture_in_tray_menu()

    def hide_to_tray(self, wid):
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+F4")  # to the tray
        wait_until(self.tray_icon, 5, what="tray icon")

    def capture_in_tray_menu(self):
        """Opens the tray menu and clicks its capture item; returns the menu's rectangle."""
        icon = self.tray_icon()
        self.desk.xdotool("mousemove", icon[0], icon[1], "click", 1)
        menu = wait_until(lambda: self.desk.run(["xdotool", "search", "--onlyvisible", "--pid",
                                                 str(self.client.proc.pid), "--name", ""],
                                                check=False).stdout.split() and self.tray_menu_item(), 5,
                          what="tray menu")
        # Down the menu with the pointer until the capture item is the highlighted one, then click.
        mx, my, mw, mh = menu
        for y in range(my + 3, my + mh, 4):
            self.desk.xdotool("mousemove", mx + mw // 2, y)
            if self.tray_item_selected("屏幕截图(C)"):
                self.desk.xdotool("click", 1)
                return menu
        self.fail("no capture item under the pointer in the tray menu")

    def tray_icon(self):
        r = self.client.tray_icon()
        return (r[0] + r[2] // 2, r[1] + r[3] // 2) if r else None

    def tray_menu_item(self):
        """(x, y, width, height) of the tray menu's window once it shows, else None."""
        tree = self.desk.a11y(self.client.proc.pid)
        if not [m for m in a11y_find(tree, role="menu") if "showing" in m["states"] and
                "屏幕截图(C)" in [c["name"] for c in m["children"]]]:
            return None
        for w in self.client.windows():
            if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in self.desk.xprop("-id", w, "_NET_WM_WINDOW_TYPE"):
                return self.desk.client_rect(w)
        return None

    def tray_item_selected(self, name):
        time.sleep(0.05)
        tree = self.desk.a11y(self.client.proc.pid)
        return any("selected" in i["states"] for i in a11y_find(tree, role="menu item", name=name))

    # --- the overlay ------------------------------------------------------------------------
    def wait_overlay(self):
        wait_until(lambda: self.desk.run(["xdotool", "search", "--onlyvisible", "--name", "^CCaptureOverlay$"],
                                         check=False).stdout.strip(), 10, what="capture overlay")
        time.sleep(1.0)  # the panel has slid in

    def select(self, rect):
        """Drags rect (left, top, right, bottom) and double-clicks inside it; returns the frozen
        screen as the overlay showed it before the drag."""
        frozen = Image.open(self.desk.screenshot(os.path.join(self.tmp, "frozen.png"))).convert("RGB")
        x0, y0, x1, y1 = rect
        self.desk.xdotool("mousemove", x0, y0)
        time.sleep(0.08)
        self.desk.xdotool("mousedown", 1)
        time.sleep(0.08)
        for i in (1, 2, 3):
            self.desk.xdotool("mousemove", x0 + (x1 - x0) * i // 3, y0 + (y1 - y0) * i // 3)
            time.sleep(0.08)
        self.desk.xdotool("mouseup", 1)
        time.sleep(0.2)
        self.desk.xdotool("mousemove", (x0 + x1) // 2, (y0 + y1) // 2)
        time.sleep(0.08)
        self.desk.xdotool("click", "--repeat", 2, "--delay", 60, 1)
        return frozen.crop(rect)

    def rect(self):
        """A selection in the middle of the screen, clear of the panel, the menus and the tray."""
        w, h = self.desk.width, self.desk.height
        return (w // 2 - 170, h // 2 - 110, w // 2 + 150, h // 2 + 95)

    # --- results ----------------------------------------------------------------------------
    def jpeg(self, path):
        out = subprocess.run(["djpeg", "-pnm", path], capture_output=True, check=True).stdout
        return Image.open(io.BytesIO(out)).convert("RGB")

    def clipboard_image(self):
        out = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=self.env,
                             capture_output=True, timeout=10)
        self.assertEqual(0, out.returncode, out.stderr)
        return Image.open(io.BytesIO(out.stdout)).convert("RGB")

    def assert_jpeg_matches(self, expected, path):
        got = self.jpeg(path)
        self.assertEqual(expected.size, got.size)
        # Quality 100 still subsamples colour, so block edges blur; inside the blocks (no other
        # colour within 3 pixels) the decoded picture matches the screen closely.
        bands = expected.split()
        spreads = [ImageChops.subtract(b.filter(ImageFilter.MaxFilter(7)), b.filter(ImageFilter.MinFilter(7)))
                   for b in bands]
        edge = functools.reduce(ImageChops.lighter, spreads)
        inside = edge.point(lambda v: 255 if v == 0 else 0)
        self.assertGreater(sum(1 for v in inside.getdata() if v), expected.size[0] * expected.size[1] // 3)
        diff = ImageChops.difference(expected, got)
        worst = max(ImageChops.multiply(band, inside).getextrema()[1] for band in diff.split())
        self.assertLessEqual(worst, 4)

    def notice_text(self):
        dialog = wait_until(lambda: self.dialog(NOTICE), 10, what="the notice")
        return a11y_find(dialog, role="text")[0].get("text")

    def wait_closed(self, name):
        wait_until(lambda: self.client.window_named(name) is None, 5, what="%s closed" % name)

    def message(self, text):
        return wait_until(lambda: a11y_find(self.desk.a11y(self.client.proc.pid), name=text), 10,
                          what="message " + text)

    def save_as(self, path):
        self.click_in(NOTICE, NOTICE_SAVE_AS)
        self.type_in_save_dialog(path)

    def type_in_save_dialog(self, path):
        wait_until(lambda: self.save_dialog_ready(), 10, what="save dialog")
        time.sleep(0.3)
        self.desk.xdotool("key", "ctrl+a")
        self.desk.xdotool("type", "--delay", 5, path)
        time.sleep(0.2)
        self.desk.xdotool("key", "Return")

    def confirm_replace(self):
        wait_until(lambda: a11y_find(self.desk.a11y(self.client.proc.pid), role="push button", name="Replace"), 10,
                   what="replace question")
        self.desk.xdotool("key", "alt+r")

    def open_settings(self, wid):
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+t")
        time.sleep(0.2)
        self.desk.xdotool("key", "End", "Return")  # 屏幕截图设置(C), the last item
        return wait_until(lambda: self.dialog(SETTINGS), 10, what="settings dialog")

    def save_dialog_ready(self):
        tree = self.desk.a11y(self.client.proc.pid)
        return any("showing" in d["states"] for d in a11y_find(tree, role="file chooser"))


class CaptureCommandTest(CaptureSteps):
    @ksdesktop.timeout(120)
    def test_tools_menu_by_keyboard_writes_file_and_clipboard_and_notice(self):
        client, wid = self.start()
        expected = self.capture(wid)
        self.assertEqual(HEAD + FILE_PIECE % self.shot + CLIP_PIECE, self.notice_text())
        self.desk.screenshot(os.path.join(self.artifacts, "capture-notice-%s.png" % self.desk.size))
        self.assert_jpeg_matches(expected, self.shot)
        self.assertIsNone(ImageChops.difference(expected, self.clipboard_image()).getbbox())
        self.assertNotIn("capture_end_notify", self.read_profile())
        self.desk.xdotool("key", "Return")  # 关闭
        self.wait_closed(NOTICE)
        self.assertEqual("1", self.read_profile()["capture_end_notify"])

    @ksdesktop.timeout(150)
    def test_no_more_prompt_then_close_stops_the_notice_and_escape_writes_1(self):
        client, wid = self.start(capture_to_clipboard=0)
        self.capture(wid)
        self.assertEqual(HEAD + FILE_PIECE % self.shot, self.notice_text())  # file only
        self.click_in(NOTICE, NOTICE_CHECK)
        self.desk.xdotool("key", "Return")
        self.wait_closed(NOTICE)
        self.assertEqual("0", self.read_profile()["capture_end_notify"])
        # The next capture writes the file and shows nothing.
        os.remove(self.shot)
        expected = self.capture(wid)
        wait_until(lambda: os.path.exists(self.shot), 10, what="capture file")
        time.sleep(1.5)
        self.assertIsNone(self.client.window_named(NOTICE))
        self.assert_jpeg_matches(expected, self.shot)
        # Back on: Esc with the box ticked writes 1.
        self.write_profile({"capture_end_notify": 1})
        self.capture(wid)
        self.notice_text()
        self.click_in(NOTICE, NOTICE_CHECK)
        self.desk.xdotool("key", "Escape")
        self.wait_closed(NOTICE)
        self.assertEqual("1", self.read_profile()["capture_end_notify"])

    @ksdesktop.timeout(120)
    def test_tray_menu_by_pointer_clipboard_only(self):
        client, wid = self.start(capture_to_file=0)
        self.capture_from_tray_menu(wid)
        self.wait_overlay()
        expected = self.select(self.rect())
        self.assertEqual(HEAD + CLIP_PIECE, self.notice_text())
        self.assertIsNone(ImageChops.difference(expected, self.clipboard_image()).getbbox())
        self.assertFalse(os.path.exists(self.shot))
        self.desk.close_window(self.client.window_named(NOTICE))  # the close box writes 1 as well
        self.wait_closed(NOTICE)
        self.assertEqual("1", self.read_profile()["capture_end_notify"])

    @ksdesktop.timeout(150)
    def test_save_as_new_over_existing_and_from_a_missing_source(self):
        client, wid = self.start(capture_to_clipboard=0)
        self.capture(wid)
        self.notice_text()
        with open(self.shot, "rb") as f:
            picture = f.read()
        # A new name typed without extension gets ".jpg".
        self.save_as(os.path.join(self.tmp, "copy"))
        self.message(SAVED)
        self.desk.xdotool("key", "Return")
        with open(os.path.join(self.tmp, "copy.jpg"), "rb") as f:
            self.assertEqual(picture, f.read())
        self.assertIsNotNone(self.dialog(NOTICE))  # the notice stays
        # Over an existing file, after confirming.
        old = os.path.join(self.tmp, "old.jpg")
        with open(old, "wb") as f:
            f.write(b"earlier")
        self.save_as(old)
        self.confirm_replace()
        self.message(SAVED)
        self.desk.xdotool("key", "Return")
        with open(old, "rb") as f:
            self.assertEqual(picture, f.read())
        # The same name without extension again: completed, it names an existing file, so the
        # save dialog shows the completed name and asks before replacing.
        with open(os.path.join(self.tmp, "copy.jpg"), "wb") as f:
            f.write(b"earlier")
        self.save_as(os.path.join(self.tmp, "copy"))
        time.sleep(0.5)
        self.assertTrue(self.save_dialog_ready())
        self.desk.xdotool("key", "Return")
        self.confirm_replace()
        self.message(SAVED)
        self.desk.xdotool("key", "Return")
        with open(os.path.join(self.tmp, "copy.jpg"), "rb") as f:
            self.assertEqual(picture, f.read())
        # The configured file gone: the copy fails, and the notice still stays.
        os.remove(self.shot)
        self.save_as(os.path.join(self.tmp, "third.jpg"))
        self.message(SAVE_FAILED)
        self.desk.xdotool("key", "Return")
        time.sleep(0.3)
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "third.jpg")))
        self.assertIsNotNone(self.dialog(NOTICE))

    @ksdesktop.timeout(120)
    def test_cancel_or_both_off_does_nothing_at_all(self):
        client, wid = self.start()
        text = os.path.join(self.tmp, "clip.txt")
        with open(text, "w") as f:
            f.write("before")
        holder = self.start_program(["xclip", "-selection", "clipboard", "-quiet", "-i", text], name="xclip")
        wait_until(lambda: self.desk.run(["xclip", "-selection", "clipboard", "-o"], check=False).stdout == "before",
                   5, what="text on the clipboard")
        for how in ("escape", "right click", "both off"):
            with self.subTest(how=how):
                if how == "both off":
                    self.write_profile({"capture_to_file": 0, "capture_to_clipboard": 0})
                with open(self.profile_path, "rb") as f:
                    profile = f.read()
                if how == "both off":
                    self.capture(wid)
                else:
                    self.capture_from_tools_menu(wid)
                    self.wait_overlay()
                    if how == "escape":
                        self.desk.xdotool("key", "Escape")
                    else:
                        self.desk.xdotool("mousemove", 600, 400, "click", 3)
                    wait_until(lambda: not self.desk.run(["xdotool", "search", "--onlyvisible", "--name",
                                                          "^CCaptureOverlay$"], check=False).stdout.strip(), 5,
                               what="overlay gone")
                time.sleep(1.5)
                self.assertIsNone(self.client.window_named(NOTICE))
                self.assertFalse(os.path.exists(self.shot))
                self.assertIsNone(holder.proc.poll())  # still the clipboard's owner
                self.assertEqual("before", self.desk.run(["xclip", "-selection", "clipboard", "-o"]).stdout)
                with open(self.profile_path, "rb") as f:
                    self.assertEqual(profile, f.read())

    @ksdesktop.timeout(90)
    def test_settings_dialog_ok_writes_the_three_keys_and_cancel_nothing(self):
        client, wid = self.start(capture_to_clipboard=0, capture_to_file=0)
        for how in ("cancel", "escape", "ok"):
            with self.subTest(how=how):
                with open(self.profile_path, "rb") as f:
                    before = f.read()
                dialog = self.open_settings(wid)
                entry = a11y_find(dialog, role="text")[0]
                self.assertEqual(self.shot, entry.get("text"))
                self.assertNotIn("editable", entry["states"])
                boxes = {c["name"]: c["states"] for c in a11y_find(dialog, role="check box")}
                self.assertIn("checked", boxes["生成截图文件"])
                self.assertNotIn("sensitive", boxes["生成截图文件"])
                self.assertNotIn("checked", boxes["复制图片到剪贴板"])
                self.assertIn("checked", boxes["截屏完成后给出提示"])  # the default
                self.click_in(SETTINGS, SETTINGS_CLIPBOARD)
                self.click_in(SETTINGS, SETTINGS_NOTIFY)
                if how == "cancel":
                    self.click_in(SETTINGS, SETTINGS_CANCEL)
                elif how == "escape":
                    self.desk.xdotool("key", "Escape")
                else:
                    self.click_in(SETTINGS, SETTINGS_OK)
                self.wait_closed(SETTINGS)
                with open(self.profile_path, "rb") as f:
                    after = f.read()
                if how != "ok":
                    self.assertEqual(before, after)
        profile = self.read_profile()
        self.assertEqual((self.shot, "1", "0", "0"), (profile["capture_filepath"], profile["capture_to_clipboard"],
                                                      profile["capture_end_notify"], profile["capture_to_file"]))


class CaptureFileTest(CaptureSteps):
    """A capture file that cannot be written, and choosing where it goes."""

    @ksdesktop.timeout(150)
    def test_a_failed_save_names_the_reason_and_keeps_the_clipboard(self):
        missing = os.path.join(self.tmp, "no such folder", "shot.jpg")
        client, wid = self.start(capture_filepath=missing)
        for path, reason in ((missing, "文件所在的文件夹不存在"), (self.tmp, "该路径是一个文件夹")):
            with self.subTest(path=path):
                self.write_profile({"capture_filepath": path})
                expected = self.capture(wid)
                self.assertEqual(HEAD + FAILED_PIECE % (path, reason) + CLIP_PIECE, self.notice_text())
                self.assertNotIn("sensitive", self.control(NOTICE, NOTICE_SAVE_AS)["states"])
                self.assertIsNone(ImageChops.difference(expected, self.clipboard_image()).getbbox())
                self.desk.screenshot(os.path.join(self.artifacts, "capture-failed-notice.png"))
                self.desk.xdotool("key", "Return")
                self.wait_closed(NOTICE)
        self.assertFalse(os.path.exists(os.path.dirname(missing)))
        self.assertEqual([], [n for _, _, names in os.walk(self.tmp) for n in names if ".jpg" in n])

    @ksdesktop.timeout(120)
    def test_capture_command_while_a_dialog_of_ours_waits(self):
        # A key bound to "ksclient --capture" pressed while the settings dialog is open.
        client, wid = self.start(capture_to_clipboard=0)
        self.open_settings(wid)
        later = subprocess.run([self.client_path, "--capture"], env=self.env, timeout=20)
        self.assertEqual(0, later.returncode)
        self.wait_overlay()
        expected = self.select(self.rect())
        self.assertEqual(HEAD + FILE_PIECE % self.shot, self.notice_text())
        self.assert_jpeg_matches(expected, self.shot)

    @ksdesktop.timeout(150)
    def test_browse_chooses_the_file_and_save_as_starts_in_its_folder(self):
        folder = os.path.join(self.tmp, "captures")
        os.makedirs(folder)
        client, wid = self.start(capture_filepath=os.path.join(folder, "shot.jpg"), capture_to_clipboard=0)
        dialog = self.open_settings(wid)
        self.click_in(SETTINGS, SETTINGS_BROWSE)
        # The dialog starts in the file's folder (not the program's working folder, self.tmp):
        # a bare name lands there, with the default extension.
        self.type_in_save_dialog("picked")
        chosen = os.path.join(folder, "picked.jpg")
        wait_until(lambda: [t for t in a11y_find(self.dialog(SETTINGS), role="text") if t.get("text") == chosen],
                   10, what="chosen path in the box")
        self.assertNotEqual(chosen, self.read_profile()["capture_filepath"])  # not before OK
        self.click_in(SETTINGS, SETTINGS_OK)
        self.wait_closed(SETTINGS)
        self.assertEqual(chosen, self.read_profile()["capture_filepath"])
        expected = self.capture(wid)
        self.assertEqual(HEAD + FILE_PIECE % chosen, self.notice_text())
        self.assert_jpeg_matches(expected, chosen)
        self.save_as("copy")
        self.message(SAVED)
        self.desk.xdotool("key", "Return")
        with open(chosen, "rb") as a, open(os.path.join(folder, "copy.jpg"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "copy.jpg")))


class CaptureDialogLayoutTest(CaptureSteps):
    """The capture dialogs in the desktop's font grow with it: at 1.5 times the font size and at
    twice the pixels, every control lies inside its dialog and none overlaps another."""

    def assert_laid_out(self, name, texts):
        dialog = wait_until(lambda: self.dialog(name), 10, what=name)
        dx, dy, dw, dh = dialog["extents"]
        controls = [n for n in a11y_find(dialog) if n["role"] in ("push button", "check box", "text", "label")
                    and "showing" in n["states"]]
        self.assertEqual(sorted(texts), sorted(n["name"] for n in controls if n["name"]))
        boxes = []
        for c in controls:
            x, y, w, h = c["extents"]
            self.assertTrue(w > 0 and h > 0, c["name"])
            self.assertTrue(dx <= x and dy <= y and x + w <= dx + dw and y + h <= dy + dh,
                            "%s %s outside %s" % (c["name"], c["extents"], dialog["extents"]))
            for other, (ox, oy, ow, oh) in boxes:
                self.assertFalse(x < ox + ow and ox < x + w and y < oy + oh and oy < y + h,
                                 "%s overlaps %s" % (c["name"], other))
            boxes.append((c["name"], (x, y, w, h)))

    @ksdesktop.timeout(200)
    def test_nothing_clipped_or_overlapping_when_scaled(self):
        for scale in ({"GDK_DPI_SCALE": "1.5"}, {"GDK_SCALE": "2"}):
            with self.subTest(scale=scale):
                client, wid = self.start(env=scale, capture_to_clipboard=1)
                self.open_settings(wid)
                self.assert_laid_out(SETTINGS, ["文件名:", "浏览...", "生成截图文件", "复制图片到剪贴板",
                                                "截屏完成后给出提示", "确定", "取消"])
                tag = "-".join("%s=%s" % kv for kv in scale.items())
                self.desk.screenshot(os.path.join(self.artifacts, "capture-settings-%s.png" % tag))
                self.desk.xdotool("key", "Escape")
                self.wait_closed(SETTINGS)
                self.capture(wid)
                self.notice_text()
                self.assert_laid_out(NOTICE, ["以后不再提示", "将截图另存为...", "关闭"])
                self.desk.screenshot(os.path.join(self.artifacts, "capture-notice-%s.png" % tag))
                self.desk.xdotool("key", "Return")
                self.wait_closed(NOTICE)
                client.stop()


    def focused(self, name):
        dialog = wait_until(lambda: self.dialog(name), 10, what=name)
        found = [n for n in a11y_find(dialog) if "focused" in n["states"]]
        return (found[0]["role"], found[0]["name"]) if found else None

    def assert_tab_order(self, name, order):
        wait_until(lambda: self.focused(name) == order[0], 5, what="first focus in " + name)
        for want in order[1:] + order[:1]:
            self.desk.xdotool("key", "Tab")
            wait_until(lambda: self.focused(name) == want, 5, what="%s focused in %s" % (want, name))

    @ksdesktop.timeout(120)
    def test_tab_follows_the_template_order(self):
        client, wid = self.start(capture_to_clipboard=0)
        self.open_settings(wid)
        # "生成截图文件" is disabled, so Tab passes it by.
        self.assert_tab_order(SETTINGS, [SETTINGS_OK, SETTINGS_CANCEL, ("text", ""), SETTINGS_BROWSE,
                                         SETTINGS_CLIPBOARD, SETTINGS_NOTIFY])
        self.desk.xdotool("key", "Escape")
        self.wait_closed(SETTINGS)
        self.capture(wid)
        self.notice_text()
        self.assert_tab_order(NOTICE, [("push button", "关闭"), NOTICE_CHECK, ("text", ""), NOTICE_SAVE_AS])


class ClipboardAfterExitTest(CaptureSteps):
    """Where the desktop keeps clipboards (a clipboard manager runs), a capture on the clipboard
    can still be pasted after the program has ended."""
    KEEPER = os.path.join(ksdesktop.BUILD_DIR, "tests", "desktop", "clipboard_keeper", "clipboard_keeper")

    @ksdesktop.timeout(90)
    def test_capture_still_pasted_after_exit(self):
        keeper = self.start_program([self.KEEPER], name="clipboard_keeper")
        wait_until(lambda: "READY" in keeper.stdout(), 5, what="clipboard manager")
        client, wid = self.start(capture_to_file=0, capture_end_notify=0)
        expected = self.capture(wid)
        wait_until(lambda: self.desk.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                                         check=False).stdout.count("image/png"), 10, what="picture on the clipboard")
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "alt+f", "x")  # File > Exit
        self.assertEqual(0, client.wait_exit(15))
        self.assertIn("KEPT", keeper.stdout())
        self.assertIsNone(ImageChops.difference(expected, self.clipboard_image()).getbbox())


class CaptureLeavesOurMenusOutTest(CaptureSteps):
    """The capture started from a menu of ours freezes the screen without that menu and without
    the menu's status-bar prompt."""

    def menu_rect(self):
        """(x, y, width, height) of the showing drop-down menu of the client, or None."""
        for w in self.client.windows():
            if "MENU" in self.desk.xprop("-id", w, "_NET_WM_WINDOW_TYPE"):
                return self.desk.client_rect(w)
        return None

    def status_bar(self, wid):
        x, y, w, h = self.desk.client_rect(wid)
        return (x + 2, y + h - 22, x + w // 2, y + h - 2)

    @ksdesktop.timeout(150)
    def test_tools_menu_by_pointer_and_by_keyboard_is_not_in_the_picture(self):
        client, wid = self.start(capture_to_clipboard=0, capture_end_notify=0)
        self.desk.xdotool("windowactivate", "--sync", wid)
        time.sleep(0.3)
        page = Image.open(self.desk.screenshot(os.path.join(self.tmp, "page.png"))).convert("RGB")
        self.desk.xdotool("key", "alt+t")
        mx, my, mw, mh = wait_until(self.menu_rect, 5, what="the Tools menu")
        self.desk.xdotool("key", "Escape", "Escape")
        wait_until(lambda: self.menu_rect() is None, 5, what="the Tools menu closed")
        status = self.status_bar(wid)
        area = (mx, my, mx + mw, my + mh)
        for how in ("pointer", "keyboard"):
            with self.subTest(how=how):
                if os.path.exists(self.shot):
                    os.remove(self.shot)
                self.desk.xdotool("windowactivate", "--sync", wid)
                self.desk.xdotool("key", "alt+t")
                wait_until(self.menu_rect, 5, what="the Tools menu")
                if how == "pointer":
                    # Down the menu until the capture item is highlighted (its prompt is in the
                    # status bar now), then click it.
                    for y in range(my + 3, my + mh, 4):
                        self.desk.xdotool("mousemove", mx + mw // 2, y)
                        if self.tray_item_selected("屏幕截图(C)"):
                            break
                    self.desk.xdotool("click", 1)
                else:
                    self.desk.xdotool("key", "Home")
                    time.sleep(0.1)
                    self.desk.xdotool("key", "Return")
                self.wait_overlay()
                self.desk.xdotool("mousemove", self.desk.width - 5, self.desk.height - 5)
                frozen = Image.open(self.desk.screenshot(os.path.join(self.tmp, "frozen.png"))).convert("RGB")
                # The status bar shows its idle text as before the menu opened.
                self.assertIsNone(ImageChops.difference(page.crop(status), frozen.crop(status)).getbbox())
                self.select(area)
                wait_until(lambda: os.path.exists(self.shot), 10, what="capture file")
                time.sleep(0.3)
                page.crop(area).save(os.path.join(self.artifacts, "menu-area-page-%s.png" % how))
                self.jpeg(self.shot).save(os.path.join(self.artifacts, "menu-area-saved-%s.png" % how))
                self.assert_jpeg_matches(page.crop(area), self.shot)

    @ksdesktop.timeout(120)
    def test_tray_menu_is_not_in_the_picture(self):
        client, wid = self.start(capture_to_clipboard=0, capture_end_notify=0)
        self.hide_to_tray(wid)
        time.sleep(0.5)
        desktop = Image.open(self.desk.screenshot(os.path.join(self.tmp, "desktop.png"))).convert("RGB")
        mx, my, mw, mh = self.capture_in_tray_menu()
        self.wait_overlay()
        area = (mx, my, mx + mw, my + mh)
        self.select(area)
        wait_until(lambda: os.path.exists(self.shot), 10, what="capture file")
        time.sleep(0.3)
        self.assert_jpeg_matches(desktop.crop(area), self.shot)
