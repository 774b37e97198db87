#!/usr/bin/env python3
"""The demo messenger: a small working chat server for the client's embedded front end.

Python 3 standard library only. Participants join with a nickname (kept in an HttpOnly cookie
of the browser), see every other participant as a contact with an unread count, chat with one
of them or with everybody in the group conversation "大家", and get messages live through
Server-Sent Events. Everything is kept in one SQLite file, so the history survives restarts.

  python3 messenger.py [--host 127.0.0.1] [--port N] [--db FILE]

It prints "port N" once it listens. The page is index.html beside this file.
"""
import argparse
import http.cookies
import http.server
import json
import os
import queue
import secrets
import sqlite3
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
GROUP = "group"
COOKIE = "ks_demo_session"
MAX_NICK = 20
MAX_TEXT = 2000
HISTORY = 200

SCHEMA = """
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY, nick TEXT NOT NULL UNIQUE, token TEXT NOT NULL UNIQUE, joined REAL NOT NULL);
CREATE TABLE IF NOT EXISTS messages (
    id INTEGER PRIMARY KEY, conv TEXT NOT NULL, sender INTEGER NOT NULL REFERENCES users(id),
    text TEXT NOT NULL, ts REAL NOT NULL);
CREATE INDEX IF NOT EXISTS messages_conv ON messages (conv, id);
CREATE TABLE IF NOT EXISTS reads (
    user INTEGER NOT NULL, conv TEXT NOT NULL, last INTEGER NOT NULL, PRIMARY KEY (user, conv));
"""


class BadRequest(Exception):
    def __init__(self, status, text):
        super().__init__(text)
        self.status = status


def clean_text(value, limit, what):
    """value as text without control characters (but line breaks), stripped, 1..limit long."""
    if not isinstance(value, str):
        raise BadRequest(400, "%s must be text" % what)
    value = "".join(c for c in value if c in "\n\t" or (ord(c) >= 32 and ord(c) != 127)).strip()
    if not value or len(value) > limit:
        raise BadRequest(400, "%s must be 1 to %d characters" % (what, limit))
    return value


class Store:
    """The SQLite file: participants, messages and what each participant has read."""

    def __init__(self, path):
        folder = os.path.dirname(os.path.abspath(path))
        os.makedirs(folder, exist_ok=True)
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        self.db.row_factory = sqlite3.Row
        with self.lock, self.db:
            self.db.executescript(SCHEMA)

    def close(self):
        with self.lock:
            self.db.close()

    def join(self, nick):
        token = secrets.token_urlsafe(24)
        with self.lock, self.db:
            try:
                cur = self.db.execute("INSERT INTO users (nick, token, joined) VALUES (?, ?, ?)",
                                      (nick, token, time.time()))
            except sqlite3.IntegrityError:
                raise BadRequest(409, "nickname taken")
        return {"id": cur.lastrowid, "nick": nick}, token

    def user_by_token(self, token):
        if not token:
            return None
        with self.lock:
            row = self.db.execute("SELECT id, nick FROM users WHERE token = ?", (token,)).fetchone()
        return dict(row) if row else None

    def users(self):
        with self.lock:
            return [dict(r) for r in self.db.execute("SELECT id, nick FROM users ORDER BY nick")]

    def user_exists(self, uid):
        with self.lock:
            return self.db.execute("SELECT 1 FROM users WHERE id = ?", (uid,)).fetchone() is not None

    def add(self, conv, sender, text):
        ts = time.time()
        with self.lock, self.db:
            cur = self.db.execute("INSERT INTO messages (conv, sender, text, ts) VALUES (?, ?, ?, ?)",
                                  (conv, sender, text, ts))
            # What one writes, one has read.
            self.db.execute("INSERT INTO reads (user, conv, last) VALUES (?, ?, ?) "
                            "ON CONFLICT (user, conv) DO UPDATE SET last = MAX(last, excluded.last)",
                            (sender, conv, cur.lastrowid))
        return cur.lastrowid, ts

    def history(self, conv, limit=HISTORY):
        with self.lock:
            rows = self.db.execute(
                "SELECT m.id, m.sender, u.nick, m.text, m.ts FROM messages m JOIN users u ON u.id = m.sender "
                "WHERE m.conv = ? ORDER BY m.id DESC LIMIT ?", (conv, limit)).fetchall()
        return [{"id": r["id"], "from": r["sender"], "nick": r["nick"], "text": r["text"], "ts": r["ts"]}
                for r in reversed(rows)]

    def mark_read(self, user, conv, upto):
        with self.lock, self.db:
            self.db.execute("INSERT INTO reads (user, conv, last) VALUES (?, ?, ?) "
                            "ON CONFLICT (user, conv) DO UPDATE SET last = MAX(last, excluded.last)",
                            (user, conv, upto))

    def unread(self, user, conv):
        with self.lock:
            row = self.db.execute(
                "SELECT COUNT(*) FROM messages WHERE conv = ? AND sender != ? AND id > "
                "COALESCE((SELECT last FROM reads WHERE user = ? AND conv = ?), 0)",
                (conv, user, user, conv)).fetchone()
        return row[0]


def direct(a, b):
    """The conversation key of two participants."""
    return "d:%d:%d" % (min(a, b), max(a, b))


class Messenger:
    """The chat server: the store, the live event streams and the HTTP server on host:port."""

    def __init__(self, db_path, port=0, host="127.0.0.1"):
        self.store = Store(db_path)
        self.streams = {}  # user id -> list of queues, one per open event stream
        self.streams_lock = threading.Lock()
        self.httpd = http.server.ThreadingHTTPServer((host, port), self._make_handler())
        self.httpd.daemon_threads = True
        self.httpd.block_on_close = False
        self.host = host
        self.port = self.httpd.server_address[1]
        self.thread = None

    @property
    def hostport(self):
        return "%s:%d" % (self.host, self.port)

    def url(self, path=""):
        return "http://%s/%s" % (self.hostport, path.lstrip("/"))

    def start(self):
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        return self

    def stop(self):
        self.httpd.shutdown()
        with self.streams_lock:
            for queues in self.streams.values():
                for q in queues:
                    q.put(None)  # ends the stream: browsers connect again to whoever listens next
        self.httpd.server_close()
        self.store.close()

    # Live events.

    def online(self):
        with self.streams_lock:
            return {uid for uid, queues in self.streams.items() if queues}

    def publish(self, uids, event, data):
        with self.streams_lock:
            for uid in uids:
                for q in self.streams.get(uid, []):
                    q.put((event, data))

    def everyone(self):
        with self.streams_lock:
            return list(self.streams)

    def subscribe(self, uid):
        q = queue.Queue()
        with self.streams_lock:
            first = not self.streams.get(uid)
            self.streams.setdefault(uid, []).append(q)
        if first:
            self.publish(self.everyone(), "contacts", {})
        return q

    def unsubscribe(self, uid, q):
        with self.streams_lock:
            queues = self.streams.get(uid, [])
            if q in queues:
                queues.remove(q)
            last = not queues
        if last:
            self.publish(self.everyone(), "contacts", {})

    # The requests.

    def conversation(self, me, with_):
        """The conversation key for "with" as the page names it: "group" or a participant's id."""
        if with_ == GROUP:
            return GROUP
        try:
            other = int(with_)
        except (TypeError, ValueError):
            raise BadRequest(400, "no such conversation")
        if other == me["id"] or not self.store.user_exists(other):
            raise BadRequest(404, "no such participant")
        return direct(me["id"], other)

    def contacts(self, me):
        online = self.online()
        people = [{"id": u["id"], "nick": u["nick"], "online": u["id"] in online,
                   "unread": self.store.unread(me["id"], direct(me["id"], u["id"]))}
                  for u in self.store.users() if u["id"] != me["id"]]
        return {"me": me, "group": {"unread": self.store.unread(me["id"], GROUP)}, "contacts": people}

    def send(self, me, with_, text):
        conv = self.conversation(me, with_)
        text = clean_text(text, MAX_TEXT, "text")
        mid, ts = self.store.add(conv, me["id"], text)
        message = {"id": mid, "from": me["id"], "nick": me["nick"], "text": text, "ts": ts}
        if conv == GROUP:
            self.publish(self.everyone(), "message", dict(message, conv=GROUP))
        else:
            other = int(with_)
            self.publish([me["id"]], "message", dict(message, conv=str(other)))
            self.publish([other], "message", dict(message, conv=str(me["id"])))
        return {"id": mid}

    def _make_handler(self):
        app = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def me(self):
                cookie = http.cookies.SimpleCookie(self.headers.get("Cookie", ""))
                token = cookie[COOKIE].value if COOKIE in cookie else ""
                user = app.store.user_by_token(token)
                if not user:
                    raise BadRequest(401, "not joined")
                return user

            def reply(self, status, body, content_type="application/json; charset=utf-8", headers=()):
                data = body if isinstance(body, bytes) else json.dumps(body, ensure_ascii=False).encode()
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.send_header("X-Content-Type-Options", "nosniff")
                for name, value in headers:
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(data)

            def body(self):
                # Only the page's own script sends this header: a form or an <img> elsewhere
                # cannot make a participant post.
                if self.headers.get("X-KS-Demo") != "1":
                    raise BadRequest(403, "missing X-KS-Demo header")
                length = int(self.headers.get("Content-Length") or 0)
                if length > 64 * 1024:
                    raise BadRequest(413, "too large")
                try:
                    data = json.loads(self.rfile.read(length) or b"{}")
                except ValueError:
                    raise BadRequest(400, "not JSON")
                if not isinstance(data, dict):
                    raise BadRequest(400, "not a JSON object")
                return data

            def handle_api(self, method):
                url = urllib.parse.urlsplit(self.path)
                query = urllib.parse.parse_qs(url.query)
                if method == "GET" and url.path in ("/", "/index.html"):
                    with open(os.path.join(HERE, "index.html"), "rb") as f:
                        return self.reply(200, f.read(), "text/html; charset=utf-8")
                if method == "GET" and url.path == "/api/events":
                    return self.events(self.me())
                if method == "GET" and url.path == "/api/contacts":
                    return self.reply(200, app.contacts(self.me()))
                if method == "GET" and url.path == "/api/history":
                    me = self.me()
                    conv = app.conversation(me, (query.get("with") or [""])[0])
                    return self.reply(200, {"messages": app.store.history(conv)})
                if method == "POST" and url.path == "/api/join":
                    nick = clean_text(self.body().get("nick"), MAX_NICK, "nickname")
                    me, token = app.store.join(nick)
                    cookie = "%s=%s; Path=/; HttpOnly; SameSite=Strict; Max-Age=31536000" % (COOKIE, token)
                    return self.reply(200, {"me": me}, headers=[("Set-Cookie", cookie)])
                if method == "POST" and url.path == "/api/send":
                    data = self.body()
                    me = self.me()
                    return self.reply(200, app.send(me, str(data.get("with")), data.get("text")))
                if method == "POST" and url.path == "/api/read":
                    data = self.body()
                    me = self.me()
                    conv = app.conversation(me, str(data.get("with")))
                    upto = data.get("upto")
                    if not isinstance(upto, int):
                        raise BadRequest(400, "upto must be a message id")
                    app.store.mark_read(me["id"], conv, upto)
                    return self.reply(200, {})
                raise BadRequest(404, "not found")

            def events(self, me):
                self.send_response(200)
                self.send_header("Content-Type", "text/event-stream; charset=utf-8")
                self.send_header("Cache-Control", "no-store")
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                q = app.subscribe(me["id"])
                try:
                    self.wfile.write(b"retry: 1000\n\nevent: hello\ndata: {}\n\n")
                    self.wfile.flush()
                    while True:
                        try:
                            item = q.get(timeout=15)
                        except queue.Empty:
                            self.wfile.write(b": still here\n\n")
                            self.wfile.flush()
                            continue
                        if item is None:
                            return
                        event, data = item
                        self.wfile.write(("event: %s\ndata: %s\n\n" % (
                            event, json.dumps(data, ensure_ascii=False))).encode())
                        self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError, OSError):
                    pass
                finally:
                    app.unsubscribe(me["id"], q)

            def run(self, method):
                try:
                    self.handle_api(method)
                except BadRequest as e:
                    self.close_connection = True  # the request's body may be left unread
                    self.reply(e.status, {"error": str(e)})
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def do_GET(self):
                self.run("GET")

            def do_POST(self):
                self.run("POST")

        return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--db", default=os.path.join(os.getcwd(), "messenger.sqlite3"))
    args = ap.parse_args()
    server = Messenger(args.db, args.port, args.host)
    print("port %d" % server.port, flush=True)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
