#!/usr/bin/env python3
"""From the capture command to the overlay's first frame, on Wayland and on X11.

  run_wayland_bench.py path/to/wayland_capture_bench

Runs the bench on the headless Wayland desktop of the tests (sway, the screenshot portal
started by D-Bus activation) and on the X11 one (Xvfb, openbox, tint2), both 1920x1080, and
prints the first call of each and the median of the next ten (Wayland goal: at most 150 ms),
and on Wayland the portal's share.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import ksdesktop  # noqa: E402
import kswayland  # noqa: E402


def run(desk, exe):
    out = subprocess.run([exe], env=desk.env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise SystemExit("wayland_capture_bench failed: %s" % out.stderr)
    return dict(line.split(" ", 1) for line in out.stdout.splitlines())


def main():
    exe = os.path.abspath(sys.argv[1])
    with kswayland.WaylandDesktop("1920x1080", panel="none") as desk:
        wayland = run(desk, exe)
    with ksdesktop.Desktop("1920x1080") as desk:
        x11 = run(desk, exe)
    median = float(wayland["median_ms"])
    print("capture command to first frame, 1920x1080, median of 10 (first call):")
    print("    Wayland (screenshot portal): %s ms (%s ms)  goal <= 150 ms: %s"
          % (wayland["median_ms"], wayland["first_ms"], "met" if median <= 150 else "NOT met"))
    print("    of which the screenshot portal's answer, read: %s ms" % wayland["portal_ms"])
    print("    X11 (MIT-SHM grab):          %s ms (%s ms)" % (x11["median_ms"], x11["first_ms"]))


if __name__ == "__main__":
    main()
