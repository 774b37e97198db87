#!/usr/bin/env python3
"""Runs desktop test modules on a fresh virtual desktop of one screen size.

  run_desktop_tests.py --size 1280x800 test_mainwindow [test_other ...]

Starts Xvfb, openbox, a panel (tint2 unless the first module names another in DESKTOP_PANEL,
one of ksdesktop.PANELS), D-Bus and a page server on 127.0.0.1, runs the modules with
unittest, and stops everything on every exit path (normal end, failure, SIGTERM from CTest's
time-out, Ctrl+C). Exit status 0 when every test passed. A first module that sets
DESKTOP_SESSION = "wayland" gets the headless Wayland desktop of kswayland instead.
"""
import argparse
import importlib
import os
import signal
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ksdesktop  # noqa: E402
import kswayland  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--size", default="1280x800")
    ap.add_argument("modules", nargs="+")
    args = ap.parse_args()

    def terminated(signum, frame):
        raise SystemExit("stopped by signal %d" % signum)
    signal.signal(signal.SIGTERM, terminated)

    server = ksdesktop.serve.PageServer([
        ("/", os.path.join(ksdesktop.SOURCE_DIR, "tools", "demo")),
        ("/pages", os.path.join(HERE, "pages")),
    ]).start()
    try:
        first = importlib.import_module(args.modules[0].split(".")[0])
        if kswayland.is_wayland_module(first):
            desktop = kswayland.WaylandDesktop(args.size, panel=getattr(first, "DESKTOP_PANEL", "waybar"))
        else:
            desktop = ksdesktop.Desktop(args.size, panel=getattr(first, "DESKTOP_PANEL", "tint2"))
        with desktop as desk:
            ksdesktop.DesktopTestCase.desk = desk
            ksdesktop.DesktopTestCase.server = server
            suite = unittest.defaultTestLoader.loadTestsFromNames(args.modules)
            result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
            return 0 if result.wasSuccessful() and result.testsRun > 0 else 1
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
