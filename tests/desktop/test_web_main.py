"""The messenger page in the main window: home address, captions, refresh, the quit handshake,
lasting logins and links that ask for a new window."""
import ctypes
import os
import subprocess
import time
import urllib.parse

import ksdesktop

APP_TITLE = "Kesa网络信使"


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def unmaximize(display, wid):
    """Asks the window manager to take the maximized state off window wid (_NET_WM_STATE)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    try:
        ev = _ClientMessage(type=33, send_event=1, window=wid, format=32,  # ClientMessage
                            message_type=x11.XInternAtom(dpy, b"_NET_WM_STATE", 0))
        ev.data[0] = 0  # remove
        ev.data[1] = x11.XInternAtom(dpy, b"_NET_WM_STATE_MAXIMIZED_VERT", 0)
        ev.data[2] = x11.XInternAtom(dpy, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
        ev.data[3] = 1
        x11.XSendEvent(dpy, x11.XDefaultRootWindow(dpy), 0, (1 << 19) | (1 << 20), ctypes.byref(ev))
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


class WebViewTest(ksdesktop.DesktopTestCase):
    def caption(self, wid):
        out = self.desk.xprop("-id", wid, "_NET_WM_NAME")
        if "=" not in out:
            return None
        value = out.split("=", 1)[1].strip()
        return value[1:-1].replace('\\"', '"').replace("\\\\", "\\")

    def wait_caption(self, wid, expected, timeout=15):
        seen = []

        def matches():
            text = self.caption(wid)
            if not seen or seen[-1] != text:
                seen.append(text)
            return text == expected
        try:
            ksdesktop.wait_until(matches, timeout, what="caption %r" % expected)
        except TimeoutError:
            self.fail("caption never became %r; seen %r" % (expected, seen))

    def start_at(self, page):
        self.write_profile({"server_addr": self.server.hostport + "/pages/web/" + page})
        client = self.start_client()
        return client, client.wait_window()

    def menu(self, wid, *keys):
        self.desk.xdotool("windowactivate", "--sync", wid)
        for key in keys:
            self.desk.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.4)

    def assert_ends_with_status_0(self, client, within=5):
        try:
            code = client.wait_exit(timeout=within)
        except Exception:
            self.fail("the client did not end within %d s" % within)
        self.assertEqual(code, 0, client.stderr())

    def count(self, page):
        return self.server.count("/pages/web/" + page)

    def test_home_address_from_profile_and_every_title_becomes_the_caption(self):
        before = self.count("title.html")
        client, wid = self.start_at("title.html")
        self.wait_caption(wid, "第一")
        self.wait_caption(wid, "Second title")
        self.wait_caption(wid, "")  # an empty title gives an empty caption
        self.assertEqual(self.count("title.html"), before + 1)

    def test_home_address_defaults_to_localhost(self):
        # No server listens on localhost:80 here: the program's error page names that address,
        # and the caption stays the application title.
        client = self.start_client()
        wid = client.wait_window()
        ksdesktop.wait_until(lambda: any("http://localhost" in t for t in ksdesktop.page_texts(self.desk.a11y(client.proc.pid))),
                             15, interval=0.3, what="error page for http://localhost")
        self.assertEqual(self.caption(wid), APP_TITLE)
        self.assertIsNone(client.proc.poll())

    def window_size(self, wid):
        out = self.desk.xdotool("getwindowgeometry", wid)
        return tuple(int(v) for v in out.split("Geometry:")[1].split()[0].split("x"))

    def test_page_fills_the_view_and_follows_the_window_size(self):
        client, wid = self.start_at("size.html")
        self.wait_caption(wid, "Size")

        def last_size():
            reports = self.server.reports("size")
            return tuple(int(v) for v in reports[-1].split("x")) if reports else None
        for size in (None, (700, 500), (900, 640)):
            if size:
                unmaximize(self.desk.display, wid)
                self.desk.xdotool("windowsize", wid, *size)
                ksdesktop.wait_until(lambda: self.window_size(wid) == size, 10, what="window size %r" % (size,))
            width, height = self.window_size(wid)
            # The full width, without border; the height less only the menu and status bars.
            ksdesktop.wait_until(lambda: last_size() and last_size()[0] == width, 10,
                                 what="page width %d" % width)
            self.assertLess(last_size()[1], height)
            self.assertGreater(last_size()[1], height - 120)

    def test_quit_by_menu_ends_with_status_0(self):
        client, wid = self.start_at("other.html")
        self.wait_caption(wid, "Other")
        spy = subprocess.Popen(["xprop", "-spy", "-id", str(wid), "_NET_WM_NAME"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            self.menu(wid, "alt+f", "x")
            self.assert_ends_with_status_0(client)
            captions = spy.communicate(timeout=5)[0].splitlines()
        finally:
            spy.kill()
        # While it quits, the caption shows the application title, never the exit address. The
        # window can be gone before xprop reads the last change (it then prints no value); the
        # last value it did read must not be the page's any more unless that happened.
        values = [line for line in captions if "=" in line]
        self.assertNotIn("ks_exit", "".join(captions))
        if len(values) == len(captions):
            self.assertIn(APP_TITLE, values[-1])

    def test_page_navigating_to_exit_address_ends_with_status_0(self):
        client, wid = self.start_at("gotoexit.html")
        self.assert_ends_with_status_0(client, within=10)

    def test_exit_address_as_title_ends_with_status_0(self):
        client, wid = self.start_at("settitle.html#" + urllib.parse.quote("about:____ks_exit", safe=""))
        self.assert_ends_with_status_0(client, within=10)

    def test_exit_address_in_other_letter_case_is_a_caption(self):
        # The engine trims blanks from document titles, so a trailing blank cannot reach the
        # caption from a page; the unit tests hold that rule.
        variants = ["ABOUT:____KS_EXIT", "About:____ks_exit", "about:____KS_EXIT", "about:____ks_exit."]
        client, wid = self.start_at("settitle.html#" + "|".join(urllib.parse.quote(v, safe="") for v in variants))
        for text in variants:
            self.wait_caption(wid, text)
        time.sleep(1)
        self.assertIsNone(client.proc.poll())

    def test_refresh_reloads_the_current_page(self):
        home, other = self.count("home.html"), self.count("other.html")
        client, wid = self.start_at("home.html")
        self.wait_caption(wid, "Other")
        self.assertEqual(self.count("other.html"), other + 1)
        self.menu(wid, "alt+v", "f")
        ksdesktop.wait_until(lambda: self.count("other.html") == other + 2, 10,
                             what="other.html loaded again")
        self.assertEqual(self.count("home.html"), home + 1)
        self.wait_caption(wid, "Other")

    @ksdesktop.timeout(90)
    def test_cookie_and_local_storage_survive_a_restart(self):
        client, wid = self.start_at("cookie.html")
        self.wait_caption(wid, "stored")
        self.menu(wid, "alt+f", "x")
        self.assert_ends_with_status_0(client)
        data = os.path.join(self.env["XDG_DATA_HOME"], APP_TITLE)
        # Kept in the user's data folder, not in memory.
        self.assertTrue(os.path.isfile(os.path.join(data, "cookies.sqlite")), "no cookie store in " + data)
        self.assertTrue(os.path.isdir(os.path.join(data, "localstorage")), "no local storage in " + data)
        cache = os.path.join(self.env["XDG_CACHE_HOME"], APP_TITLE)
        for folder in (data, cache):
            self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700, folder)
        again = self.start_client()
        self.wait_caption(again.wait_window(), "found cookie=true storage=true")

    def install_browser_stub(self):
        """Makes a recording script the user's default browser and mail program."""
        schemes = ["x-scheme-handler/%s" % s for s in ("http", "https", "mailto", "file")]
        log, stub = self.install_handler(schemes + ["text/plain"])
        self.env["BROWSER"] = stub
        return log

    def opened(self, log):
        return self.handed_out(log)

    def test_new_window_links_go_to_the_default_browser(self):
        log = self.install_browser_stub()
        other = self.count("other.html")
        client, wid = self.start_at("newwindow.html")
        self.wait_caption(wid, "New window links")
        geo = dict(line.strip().split(": ", 1) for line in
                   self.desk.xdotool("getwindowgeometry", wid).splitlines()[1:] if ": " in line)
        width, height = (int(v) for v in geo["Geometry"].split("x"))
        self.desk.xdotool("mousemove", "--window", wid, width // 2, height * 35 // 100, "click", "1")
        link = self.server.url("pages/web/other.html?from=blank")
        ksdesktop.wait_until(lambda: link in self.opened(log), 10, what="the link handed out")
        self.desk.xdotool("mousemove", "--window", wid, width // 2, height * 75 // 100, "click", "1")
        ksdesktop.wait_until(lambda: len(self.opened(log)) >= 2, 10, what="window.open handed out")
        time.sleep(1)
        # mailto goes out; file: never does.
        self.assertEqual(self.opened(log), [link, "mailto:someone@example.org?subject=hi"])
        self.assertEqual(self.count("other.html"), other)
        self.assertEqual(self.caption(wid), "New window links")
        self.assertIsNone(client.proc.poll())

    def test_right_click_shows_the_engines_context_menu(self):
        client, wid = self.start_at("other.html")
        self.wait_caption(wid, "Other")

        def menus():
            return [w for w in client.windows() if w != wid and
                    "_NET_WM_WINDOW_TYPE_POPUP_MENU" in self.desk.xprop("-id", w, "_NET_WM_WINDOW_TYPE")]
        self.assertEqual(menus(), [])
        self.desk.xdotool("mousemove", "--window", wid, 300, 300, "click", "3")
        ksdesktop.wait_until(menus, 10, what="the context menu")
        self.desk.xdotool("key", "Escape")

    def test_mail_link_goes_to_the_mail_program_and_the_page_stays(self):
        log = self.install_browser_stub()
        client, wid = self.start_at("maillink.html")
        self.wait_caption(wid, "Mail link")
        self.desk.xdotool("mousemove", "--window", wid, 200, 200, "click", "1")
        ksdesktop.wait_until(lambda: self.opened(log), 10, what="the mail address handed out")
        time.sleep(1)
        self.assertEqual(self.opened(log), ["mailto:someone@example.org?subject=same%20window"])
        self.assertEqual(self.caption(wid), "Mail link")
