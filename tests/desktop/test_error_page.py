"""The page of ours in place of a home page that cannot be loaded: what it says, that the
caption stays the application title, and that it loads the messenger by itself once the server
answers."""
import http.server
import os
import socket
import threading
import time

import ksdesktop

APP_TITLE = "Kesa网络信使"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class StatusServer:
    """Answers every GET with the status in .status (a page titled "Back" for 200)."""

    def __init__(self, port=0):
        owner = self
        self.status = 503

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                body = ("<!DOCTYPE html><title>Back</title>ok" if owner.status == 200
                        else "<title>Server broke</title>broken").encode()
                self.send_response(owner.status)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class ErrorPageTest(ksdesktop.DesktopTestCase):
    def caption(self, wid):
        out = self.desk.xprop("-id", wid, "_NET_WM_NAME")
        return out.split("=", 1)[1].strip()[1:-1] if "=" in out else None

    def wait_texts(self, client, *wanted, timeout=15):
        """Waits until the page shows every text of wanted (as a part of one of its texts)."""
        seen = [[]]

        def shown():
            seen[0] = ksdesktop.page_texts(self.desk.a11y(client.proc.pid))
            return all(any(w in t for t in seen[0]) for w in wanted)
        try:
            ksdesktop.wait_until(shown, timeout, interval=0.3, what="page texts %r" % (wanted,))
        except TimeoutError:
            self.fail("page never showed %r; it showed %r" % (wanted, seen[0]))
        return seen[0]

    def wait_caption(self, wid, expected, timeout=15):
        ksdesktop.wait_until(lambda: self.caption(wid) == expected, timeout,
                             what="caption %r (it is %r)" % (expected, self.caption(wid)))

    @ksdesktop.timeout(90)
    def test_server_away_then_back_loads_the_messenger_by_itself(self):
        port = free_port()
        self.write_profile({"server_addr": "127.0.0.1:%d/pages/web/other.html" % port})
        client = self.start_client()
        wid = client.wait_window()
        self.wait_texts(client, "无法打开信使页面", "地址：http://127.0.0.1:%d/pages/web/other.html" % port,
                        "连接被拒绝", "重试", "秒后自动重试")
        # It stays there, tries again, and the caption never becomes the address or an engine text.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            self.assertEqual(self.caption(wid), APP_TITLE)
            time.sleep(0.25)
        self.desk.screenshot(os.path.join(self.artifacts, "error-page.png"))
        server = ksdesktop.serve.PageServer(
            [("/pages", os.path.join(self.source_dir, "tests", "desktop", "pages"))], port).start()
        try:
            # The pause is 8 s by now (2 s, 4 s, then 8 s): the page comes within it.
            self.wait_caption(wid, "Other", timeout=20)
            self.assertEqual(server.count("/pages/web/other.html"), 1)
        finally:
            server.stop()

    def start_on_broken_server(self):
        """The client against a server answering 503 (stopped with the test)."""
        server = StatusServer()
        self.addCleanup(server.stop)
        self.write_profile({"server_addr": "127.0.0.1:%d/im" % server.port})
        client = self.start_client()
        return server, client, client.wait_window()

    @ksdesktop.timeout(60)
    def test_server_error_shows_the_status_and_the_page_once_it_is_mended(self):
        server, client, wid = self.start_on_broken_server()
        self.wait_texts(client, "HTTP 状态 503", "重试")
        self.assertEqual(self.caption(wid), APP_TITLE)  # not the server's "Server broke"
        server.status = 200
        self.wait_caption(wid, "Back", timeout=12)

    @ksdesktop.timeout(60)
    def test_f5_on_the_error_page_tries_again_at_once(self):
        server, client, wid = self.start_on_broken_server()
        self.wait_texts(client, "HTTP 状态 503", "8 秒后自动重试", timeout=20)  # the third pause
        server.status = 200
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("key", "--clearmodifiers", "F5")
        self.wait_caption(wid, "Back", timeout=5)  # well before the 8 s are over

    def test_unknown_server_name(self):
        self.write_profile({"server_addr": "no-such-host.invalid/"})
        client = self.start_client()
        wid = client.wait_window()
        self.wait_texts(client, "http://no-such-host.invalid/", "找不到这个服务器")
        self.assertEqual(self.caption(wid), APP_TITLE)

    def test_port_the_engine_refuses_shows_why_not_an_empty_page(self):
        self.write_profile({"server_addr": "127.0.0.1:6000/"})
        client = self.start_client()
        wid = client.wait_window()
        self.wait_texts(client, "无法打开信使页面", "http://127.0.0.1:6000/", "端口 6000", "重试")
        self.assertEqual(self.caption(wid), APP_TITLE)  # not "about:blank"
