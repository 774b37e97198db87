#!/usr/bin/env python3
"""Recovery benchmark: how soon the client shows the messenger once its server is back.

The client starts against a port where a stand-in accepts each connection and resets it at
once, so every attempt fails (the error page shows) and each attempt is seen with its time.
Right after the second attempt has failed (the client now waits its 4 s pause), the stand-in
gives way to the real server on the same port. Measured: from that moment to the page's load
event (its POST to the server). The worst case by design is that pause; the goal is at most the
pause plus 200 ms. Median of --runs runs; starts its own Xvfb.
"""
import argparse
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "startup"))
import startup_bench  # noqa: E402  (its beacon server, Xvfb and home folders)

PAUSE_MS = 4000  # the pause after the second failed attempt
SLACK_MS = 200


class ResettingPort:
    """Listens on port and resets every connection, noting when each one came."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.attempts = []
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.attempts.append(time.monotonic())
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            conn.close()

    def close(self):
        self.sock.shutdown(socket.SHUT_RDWR)  # wakes the accept
        self.thread.join()
        self.sock.close()


def run_once(client, base, root):
    env = startup_bench.fresh_env(base, root)
    stand_in = ResettingPort()
    profile = os.path.join(env["XDG_CONFIG_HOME"], startup_bench.PROFILE)
    os.makedirs(os.path.dirname(profile))
    with open(profile, "w", encoding="utf-8") as f:
        f.write("[Common]\nserver_addr=127.0.0.1:%d/bench.html\n" % stand_in.port)
    proc = subprocess.Popen([client], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    server = None
    try:
        end = time.monotonic() + 30
        # The second attempt, and a moment for its failure to reach the client (the engine
        # tries a reset connection once more at once: connections closer than 0.5 s together
        # are one attempt).
        def attempts():
            times = stand_in.attempts
            return sum(1 for i, t in enumerate(times) if i == 0 or t - times[i - 1] > 0.5)
        while attempts() < 2 or time.monotonic() - stand_in.attempts[-1] < 0.3:
            if time.monotonic() > end:
                raise SystemExit("the client did not try twice within 30 s")
            time.sleep(0.01)
        second = stand_in.attempts[-1]
        stand_in.close()
        server = startup_bench.BeaconServer(stand_in.port)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        back = time.monotonic()
        if not server.loaded.wait(PAUSE_MS / 1000 + 30):
            raise SystemExit("the client did not load the page once the server was back")
        return (server.loaded_at - back) * 1000.0, (back - second) * 1000.0
    finally:
        if server:
            server.shutdown()
            server.server_close()
        startup_bench.stop(proc)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    base = startup_bench.base_env()
    root = tempfile.mkdtemp(prefix="ksbench-")
    xvfb = startup_bench.start_xvfb(base)
    runs = []
    try:
        for _ in range(args.runs):
            runs.append(run_once(args.client, base, root))
    finally:
        os.killpg(xvfb.pid, signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)
    print("  runs: %s" % ", ".join("%.0f ms (back %.0f ms after the attempt)" % r for r in runs),
          file=sys.stderr)
    back = statistics.median(r[0] for r in runs)
    worst = statistics.median(r[0] + r[1] for r in runs)
    print("server back to page loaded while the error page waits its %d ms pause (median of %d): "
          "%.0f ms; from the failed attempt %.0f ms, goal at most %d ms"
          % (PAUSE_MS, args.runs, back, worst, PAUSE_MS + SLACK_MS))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
