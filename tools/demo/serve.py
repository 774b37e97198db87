#!/usr/bin/env python3
"""The demo front end's page server: Python 3 standard library only, 127.0.0.1 only.

Serves folders under URL prefixes, counts GET requests per path, keeps what pages POST to
/report/<name>, hands out what tests queue for /queue/<name>, and adds response headers asked
for with ?hdr=Name:Value (for tests).

  python3 serve.py [--port N] [--port-file F] [PREFIX=FOLDER ...]

Without mounts it serves this folder at "/". It prints "port N" once it listens.
"""
import argparse
import http.server
import os
import posixpath
import threading
import urllib.parse


class PageServer:
    def __init__(self, mounts, port=0):
        """mounts: list of (url prefix, folder), longest prefix wins."""
        self.mounts = sorted(((p.rstrip("/") + "/", os.path.abspath(f)) for p, f in mounts),
                             key=lambda m: -len(m[0]))
        self.lock = threading.Lock()
        self.counts = {}
        self.reported = {}
        self.queued = {}
        self.cond = threading.Condition(self.lock)
        handler = self._make_handler()
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = None

    @property
    def hostport(self):
        return "127.0.0.1:%d" % self.port

    def url(self, path=""):
        return "http://%s/%s" % (self.hostport, path.lstrip("/"))

    def count(self, path):
        with self.lock:
            return self.counts.get(path, 0)

    def reports(self, name):
        with self.lock:
            return list(self.reported.get(name, []))

    def wait_report(self, name, timeout=10.0, index=0):
        with self.cond:
            ok = self.cond.wait_for(lambda: len(self.reported.get(name, [])) > index, timeout)
            if not ok:
                raise TimeoutError("no report %r within %.0f s" % (name, timeout))
            return self.reported[name][index]

    def push(self, name, text):
        """Queues text for the page that polls /queue/<name> (tests drive pages this way)."""
        with self.cond:
            self.queued.setdefault(name, []).append(text)

    def start(self):
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        return self

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def _resolve(self, path):
        for prefix, folder in self.mounts:
            if path == prefix.rstrip("/") or path.startswith(prefix):
                rest = path[len(prefix):]
                parts = [p for p in posixpath.normpath("/" + rest).split("/") if p not in ("", ".", "..")]
                full = os.path.join(folder, *parts)
                if os.path.isdir(full):
                    full = os.path.join(full, "index.html")
                return full
        return None

    def _make_handler(self):
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _extra_headers(self, query):
                for value in urllib.parse.parse_qs(query).get("hdr", []):
                    name, _, val = value.partition(":")
                    if name:
                        self.send_header(name.strip(), val.strip())

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                if url.path.startswith("/queue/"):
                    name = url.path[len("/queue/"):]
                    with server.cond:
                        items = server.queued.get(name) or []
                        body = items.pop(0).encode() if items else None
                    if body is None:
                        self.send_response(204)
                        self.send_header("Cache-Control", "no-store")
                        self.end_headers()
                        return
                    self.send_response(200)
                    self.send_header("Content-Type", "text/plain; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(body)
                    return
                with server.cond:
                    server.counts[url.path] = server.counts.get(url.path, 0) + 1
                full = server._resolve(urllib.parse.unquote(url.path))
                if not full or not os.path.isfile(full):
                    self.send_error(404)
                    return
                with open(full, "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(full))
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self._extra_headers(url.query)
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                url = urllib.parse.urlsplit(self.path)
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length).decode("utf-8", "replace")
                if not url.path.startswith("/report/"):
                    self.send_error(404)
                    return
                name = url.path[len("/report/"):]
                with server.cond:
                    server.reported.setdefault(name, []).append(body)
                    server.cond.notify_all()
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

        return Handler


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--port-file")
    ap.add_argument("mounts", nargs="*", help="PREFIX=FOLDER")
    args = ap.parse_args()
    mounts = [tuple(m.split("=", 1)) for m in args.mounts] or [("/", here)]
    server = PageServer(mounts, args.port)
    print("port %d" % server.port, flush=True)
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(server.port))
        os.replace(args.port_file + ".tmp", args.port_file)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
