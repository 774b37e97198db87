"""Attachments: the save dialog, the saved file, and the message when a download fails."""
import os
import socket
import threading
import time
import urllib.parse

import ksdesktop

SAVE_CAPTION = "保存附件"
APP_TITLE = "Kesa网络信使"


class BrokenDownloadServer:
    """Sends an attachment's headers and a first part of its body, then, once released, ends
    the connection long before the announced length."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.release = threading.Event()
        threading.Thread(target=self.serve, daemon=True).start()

    @property
    def url(self):
        return "http://127.0.0.1:%d/broken.bin" % self.sock.getsockname()[1]

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                conn.recv(65536)
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             b"Content-Disposition: attachment; filename=\"broken.bin\"\r\n"
                             b"Content-Length: 10000000\r\n\r\n" + b"x" * 1000)
                self.release.wait(30)

    def close(self):
        self.release.set()
        self.sock.close()


class DownloadTest(ksdesktop.DesktopTestCase):
    def window_named(self, name):
        out = self.desk.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name], check=False).stdout
        wins = [int(w) for w in out.split()]
        return wins[0] if wins else None

    def click_link_and_save_as(self, page, path):
        self.write_profile({"server_addr": self.server.hostport + "/pages/web/" + page})
        client = self.start_client()
        wid = client.wait_window()
        ksdesktop.wait_until(lambda: self.window_named("Downloads"), 15, what="the download page")
        self.desk.xdotool("mousemove", "--window", wid, 200, 200, "click", "1")
        dialog = ksdesktop.wait_until(lambda: self.window_named(SAVE_CAPTION), 15, what="the save dialog")
        self.desk.xdotool("windowactivate", "--sync", dialog)
        time.sleep(0.5)
        self.desk.xdotool("key", "ctrl+a")
        self.desk.xdotool("type", "--delay", "20", path)
        self.desk.xdotool("key", "Return")
        return client, wid

    def test_attachment_is_saved_where_the_user_chooses(self):
        target = os.path.join(self.tmp, "saved notes.txt")
        client, wid = self.click_link_and_save_as("download.html", target)
        with open(os.path.join(self.source_dir, "tests", "desktop", "pages", "web", "notes.txt"), "rb") as f:
            expected = f.read()

        def saved():
            return os.path.exists(target) and open(target, "rb").read() == expected
        ksdesktop.wait_until(saved, 15, what="the attachment on disk")
        self.assertIn('"Downloads"', self.desk.xprop("-id", wid, "_NET_WM_NAME"), "the page must stay where it was")
        self.assertIsNone(client.proc.poll())

    def test_failed_download_says_so_in_a_message_box(self):
        broken = BrokenDownloadServer()
        try:
            target = os.path.join(self.tmp, "broken.bin")
            client, wid = self.click_link_and_save_as(
                "download.html#" + urllib.parse.quote(broken.url, safe=""), target)
            time.sleep(1)
            broken.release.set()
            box = ksdesktop.wait_until(lambda: self.window_named(APP_TITLE), 20, what="the failure message")
            self.assertNotEqual(box, wid)
            self.assertIsNone(client.proc.poll())
        finally:
            broken.close()
