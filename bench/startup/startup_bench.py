#!/usr/bin/env python3
"""Start-up benchmark: ksclient against WebKitGTK's MiniBrowser on the same page.

Time: from starting the process to the page's load event, seen as the page's POST to this
script's own server (the same beacon for both browsers, so neither needs instrumenting).
Memory: the summed proportional set size (Pss of /proc/<pid>/smaps_rollup) of the browser
and every process below it (web, network and GPU processes) after the page has loaded and
the machine has been idle for 10 s.

Each program runs --runs times on a fresh home folder, alternating; medians are printed,
one line per figure with both values and the ratio last. Starts its own Xvfb.
"""
import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
PROFILE = os.path.join("Local AppWizard-Generated Applications", "Kesa网络信使", "profile.ini")


class BeaconServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port=0):
        super().__init__(("127.0.0.1", port), Handler)
        self.page = open(os.path.join(HERE, "bench.html"), "rb").read()
        self.loaded = threading.Event()
        self.loaded_at = None

    def arm(self):
        self.loaded.clear()
        self.loaded_at = None


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(self.server.page)))
        self.end_headers()
        self.wfile.write(self.server.page)

    def do_POST(self):
        now = time.monotonic()
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path == "/loaded" and self.server.loaded_at is None:
            self.server.loaded_at = now
            self.server.loaded.set()
        self.send_response(204)
        self.end_headers()


def start_xvfb(env):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        raise SystemExit("Xvfb did not start")
    env["DISPLAY"] = ":" + number
    return xvfb


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kib(pid):
    total = 0
    for p in descendants(pid):
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def stop(proc):
    """Ends proc's process group: SIGTERM, then SIGKILL after 5 s."""
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(5)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()


def run_once(argv, env, server, idle):
    server.arm()
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        if not server.loaded.wait(60):
            raise SystemExit("%s did not load the page" % argv[0])
        elapsed_ms = (server.loaded_at - start) * 1000.0
        time.sleep(idle)
        memory = pss_kib(proc.pid)
    finally:
        stop(proc)
    return elapsed_ms, memory


def base_env():
    """This process's environment without the session's, for X11 and without accessibility."""
    base = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "WAYLAND"))}
    base.update(GDK_BACKEND="x11", NO_AT_BRIDGE="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    if os.geteuid() == 0:
        base["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"  # the engine refuses its sandbox as root
    return base


def fresh_env(base, root):
    home = tempfile.mkdtemp(prefix="home-", dir=root)
    env = dict(base)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return env


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    ap.add_argument("--minibrowser", default=MINIBROWSER)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--idle", type=float, default=10.0)
    args = ap.parse_args()

    base = base_env()
    root = tempfile.mkdtemp(prefix="ksbench-")
    xvfb = start_xvfb(base)
    server = BeaconServer()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/bench.html" % server.server_address[1]
    results = {"ksclient": [], "MiniBrowser": []}
    try:
        for _ in range(args.runs):
            env = fresh_env(base, root)
            profile = os.path.join(env["XDG_CONFIG_HOME"], PROFILE)
            os.makedirs(os.path.dirname(profile))
            with open(profile, "w", encoding="utf-8") as f:
                f.write("[Common]\nserver_addr=%s\n" % url[len("http://"):])
            results["ksclient"].append(run_once([args.client], env, server, args.idle))
            results["MiniBrowser"].append(
                run_once([args.minibrowser, url], fresh_env(base, root), server, args.idle))
    finally:
        server.shutdown()
        os.killpg(xvfb.pid, signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)

    def median(name, i):
        return statistics.median(r[i] for r in results[name])

    for name, runs in results.items():
        print("  %s runs: %s" % (name, ", ".join("%.0f ms %d KiB" % r for r in runs)), file=sys.stderr)
    t_ks, t_mb = median("ksclient", 0), median("MiniBrowser", 0)
    m_ks, m_mb = median("ksclient", 1), median("MiniBrowser", 1)
    print("start-up to load (median of %d): ksclient %.0f ms, MiniBrowser %.0f ms, ratio %.2f"
          % (args.runs, t_ks, t_mb, t_ks / t_mb))
    print("memory after %.0f s idle, summed Pss: ksclient %d KiB, MiniBrowser %d KiB, ratio %.2f"
          % (args.idle, m_ks, m_mb, m_ks / m_mb))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
