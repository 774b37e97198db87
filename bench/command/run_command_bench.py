#!/usr/bin/env python3
"""From a desktop command to the capture overlay on the screen, against flameshot.

  run_command_bench.py --observer path/to/map_observer --client path/to/ksclient [--runs 10]

On one 1920x1080 virtual desktop (Xvfb, openbox, tint2, D-Bus): the client runs with its main
window up and flameshot's daemon runs, both started before any timing. Each round,
map_observer starts the command and reports the time to the first MapNotify of a full-screen
window; the overlay is then dismissed with Esc and the next round waits until it is gone. The
two commands alternate, after one untimed warm-up each. Printed: each run's figure on stderr,
the medians and the ratio ksclient / flameshot (goal: at most 0.5).
"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import ksdesktop  # noqa: E402
from ksdesktop import wait_until  # noqa: E402


def full_screen_windows(desk):
    out = desk.run(["xdotool", "search", "--onlyvisible", "--name", ""], check=False).stdout
    found = []
    for w in out.split():
        r = desk.run(["xwininfo", "-id", w], check=False).stdout
        if "Width: %d" % desk.width in r and "Height: %d" % desk.height in r and "Map State: IsViewable" in r:
            found.append(w)
    return found


def time_once(desk, observer, argv, env):
    before = full_screen_windows(desk)
    out = subprocess.run([observer] + argv, env=env, capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise SystemExit("%s: %s" % (" ".join(argv), out.stderr))
    ms = float(out.stdout.split()[1])
    time.sleep(0.3)  # the overlay settles and takes the keyboard
    desk.xdotool("key", "Escape")
    wait_until(lambda: full_screen_windows(desk) == before, 10,
               what="overlay of %s gone (%s)" % (argv[0], full_screen_windows(desk)))
    time.sleep(0.3)
    return ms


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--observer", required=True)
    ap.add_argument("--client", required=True)
    ap.add_argument("--runs", type=int, default=10)
    args = ap.parse_args()
    observer = os.path.abspath(args.observer)
    client = os.path.abspath(args.client)

    home = tempfile.mkdtemp(prefix="ksbench-")
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)
    procs = []
    try:
        with ksdesktop.Desktop("1920x1080") as desk:
            env = dict(desk.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"))
            if os.geteuid() == 0:
                env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
            profile = os.path.join(env["XDG_CONFIG_HOME"], ksdesktop.PROFILE_SUBPATH)
            os.makedirs(os.path.dirname(profile))
            with open(profile, "w") as f:
                # A home page that never answers: the window is up, nothing redraws it.
                f.write("[Common]\nserver_addr=127.0.0.1:%d/\ncapture_end_notify=0\n" % silent.getsockname()[1])
            procs.append(ksdesktop.spawn([client], env))
            wait_until(lambda: desk.run(["xdotool", "search", "--onlyvisible", "--name", "Kesa"],
                                        check=False).stdout.strip(), 20, what="ksclient window")
            procs.append(ksdesktop.spawn(["flameshot"], env))
            wait_until(lambda: desk.bus_name_owned("org.flameshot.Flameshot"), 20, what="flameshot daemon")
            time.sleep(2)

            commands = {"ksclient --capture": [client, "--capture"], "flameshot gui": ["flameshot", "gui"]}
            results = {name: [] for name in commands}
            for name, argv in commands.items():
                time_once(desk, observer, argv, env)  # warm-up
            for i in range(args.runs):
                for name, argv in commands.items():
                    ms = time_once(desk, observer, argv, env)
                    results[name].append(ms)
                    print("run %d %s: %.1f ms" % (i + 1, name, ms), file=sys.stderr)
            ks = statistics.median(results["ksclient --capture"])
            fl = statistics.median(results["flameshot gui"])
            print("command to overlay mapped, 1920x1080, median of %d: ksclient --capture %.1f ms, "
                  "flameshot gui %.1f ms, ratio %.2f (goal <= 0.5)" % (args.runs, ks, fl, ks / fl))
    finally:
        for p in reversed(procs):
            ksdesktop.stop(p)
        silent.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
