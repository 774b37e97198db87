"""The demo messenger of 'make run', with two participants: the client (joined by typing a
nickname into the page) and a second one talking to the demo server over HTTP as a browser
page does. A message to the client in the tray shows the tip with the sender and the text, as
text, and blinks the tray icon; the history survives a restart of the demo server."""
import http.cookiejar
import json
import os
import sys
import threading
import time
import urllib.request

import ksdesktop
from ksdesktop import wait_until

sys.path.insert(0, os.path.join(ksdesktop.SOURCE_DIR, "tools", "demo"))
import messenger  # noqa: E402


class Participant:
    """A second participant: joins, sends and listens to the live events like the page does."""

    def __init__(self, server, nick):
        self.base = server.url()
        self.jar = http.cookiejar.CookieJar()
        self.http = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(self.jar))
        self.me = self.post("/api/join", {"nick": nick})["me"]
        self.events = []
        threading.Thread(target=self._listen, daemon=True).start()
        wait_until(lambda: any(e[0] == "hello" for e in self.events), 5, what="event stream")

    def post(self, path, body):
        req = urllib.request.Request(self.base + path.lstrip("/"), data=json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json", "X-KS-Demo": "1"})
        return json.loads(self.http.open(req, timeout=10).read())

    def get(self, path):
        return json.loads(self.http.open(self.base + path.lstrip("/"), timeout=10).read())

    def _listen(self):
        try:
            with self.http.open(self.base + "api/events", timeout=60) as stream:
                event = None
                for raw in stream:
                    line = raw.decode().rstrip("\n")
                    if line.startswith("event: "):
                        event = line[7:]
                    elif line.startswith("data: "):
                        self.events.append((event, json.loads(line[6:])))
        except OSError:
            pass

    def contact(self, nick):
        return next(c for c in self.get("/api/contacts")["contacts"] if c["nick"] == nick)


class DemoMessengerTest(ksdesktop.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.db = os.path.join(self.tmp, "run", "demo", "messenger.sqlite3")
        self.demo = messenger.Messenger(self.db).start()

    def tearDown(self):
        super().tearDown()
        self.demo.stop()

    def texts(self, client):
        return ksdesktop.page_texts(self.desk.a11y(client.proc.pid))

    def wait_text(self, client, text, timeout=15):
        wait_until(lambda: any(text in t for t in self.texts(client)), timeout, interval=0.3,
                   what="page text %r" % text)

    def tip_texts(self, client):
        """The texts of the tip's document (the second web document of the program)."""
        docs = ksdesktop.a11y_find(self.desk.a11y(client.proc.pid), role="document web")
        return [t for doc in docs[1:] for t in ksdesktop.page_texts({"role": "x", "children": [doc]})]

    def blinks(self, client):
        r = client.tray_icon()
        x, y = r[0] + r[2] // 2 - 3, r[1] + r[3] // 2  # on the drawn K
        seen = set()
        end = time.monotonic() + 3
        while time.monotonic() < end and len(seen) < 2:
            seen.add(self.desk.pixel(x, y))
            time.sleep(0.07)
        return len(seen) == 2

    @ksdesktop.timeout(120)
    def test_two_participants_tip_blink_and_history_across_a_restart(self):
        self.write_profile({"server_addr": self.demo.hostport + "/"})
        client = self.start_client()
        wid = client.wait_window()
        self.wait_text(client, "加入聊天")
        self.desk.xdotool("windowactivate", "--sync", wid)
        time.sleep(0.5)
        self.desk.xdotool("type", "--delay", "40", "alice")
        self.desk.xdotool("key", "Return")
        self.wait_text(client, "我：alice")
        self.wait_text(client, "在桌面客户端中")  # Ping answered

        bob = Participant(self.demo, "bob")
        self.wait_text(client, "bob")  # bob shows up as a contact of alice

        # Alice writes to everybody; bob gets it live.
        self.desk.xdotool("windowactivate", "--sync", wid)
        self.desk.xdotool("type", "--delay", "40", "hello bob")
        self.desk.xdotool("key", "Return")
        wait_until(lambda: any(e == "message" and d["text"] == "hello bob" for e, d in bob.events), 10,
                   what="bob gets alice's message")

        # Alice's window goes to the tray; bob answers her directly, with markup in the text.
        self.desk.xdotool("key", "alt+F4")
        wait_until(lambda: client.tray_icon(), 5, what="tray icon")
        alice = bob.contact("alice")
        text = "<b>hi</b> <img src=x onerror=alert(1)> & bye"
        bob.post("/api/send", {"with": alice["id"], "text": text})
        tip = wait_until(lambda: client.tip_window(wid), 10, what="tip shown")
        self.desk.screenshot(os.path.join(self.artifacts, "demo-tip-%s.png" % self.desk.size))
        wait_until(lambda: any(text in t for t in self.tip_texts(client)), 5,
                   what="the message as text in the tip: %r" % self.tip_texts(client))
        self.assertTrue(any("bob" in t for t in self.tip_texts(client)))
        self.assertTrue(self.blinks(client), "the tray icon blinks")
        self.assertGreater(tip[3], 0)
        # The unread count waits for alice.
        self.assertEqual(0, bob.contact("alice")["unread"])
        contacts = self.demo.contacts({"id": alice["id"], "nick": "alice"})
        self.assertEqual(1, next(c for c in contacts["contacts"] if c["nick"] == "bob")["unread"])

        # The demo server restarts on the same port and file: everything is still there, and the
        # page's event stream comes back by itself.
        port = self.demo.port
        self.demo.stop()
        time.sleep(1)
        self.demo = messenger.Messenger(self.db, port).start()
        history = bob.get("/api/history?with=group")["messages"]
        self.assertEqual(["hello bob"], [m["text"] for m in history])
        self.assertEqual([text], [m["text"] for m in bob.get("/api/history?with=%d" % alice["id"])["messages"]])
        wait_until(lambda: self.demo.online() == {alice["id"]}, 15, what="alice's page listening again")
        bob.post("/api/send", {"with": "group", "text": "after the restart"})  # same address, same cookie

        # Alice comes back: the conversation shows the history and the new message.
        self.desk.xdotool("mousemove", *[v + 8 for v in client.tray_icon()[:2]], "click", "--repeat", "2", "1")
        wait_until(lambda: client.tray_icon() is None, 10, what="window back")
        self.wait_text(client, "after the restart")
        self.wait_text(client, "hello bob")
