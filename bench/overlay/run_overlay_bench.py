#!/usr/bin/env python3
"""Runs overlay_bench on virtual screens of the sizes it needs and prints figures and ratios.

  run_overlay_bench.py path/to/overlay_bench

(a) the frozen snapshot of the full screen against a plain XGetImage of the root, 1920x1080
    (goal: at most 0.7x);
(b) one drag step of the same 400 x 300 selection on 1280x800 and on 3840x2160, with the area
    outside the selection dimmed (goal: the 4K step at most 1.2x the small one);
(c) DoModal to the first frame on 1920x1080 (goal: under 50 ms).
The worst ratio is printed last.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import ksdesktop  # noqa: E402


def run(desk, exe, mode):
    out = subprocess.run([exe, mode], env=desk.env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise SystemExit("overlay_bench %s failed: %s" % (mode, out.stderr))
    values = {}
    for line in out.stdout.splitlines():
        key, _, value = line.partition(" ")
        values[key] = value
    return values


def main():
    exe = os.path.abspath(sys.argv[1])
    with ksdesktop.Desktop("1920x1080") as desk:
        snap = run(desk, exe, "snapshot")
        first = run(desk, exe, "first")
    with ksdesktop.Desktop("1280x800") as desk:
        small = run(desk, exe, "step")
    with ksdesktop.Desktop("3840x2160") as desk:
        large = run(desk, exe, "step")

    snap_ratio = float(snap["snapshot_ms"]) / float(snap["xgetimage_ms"])
    step_ratio = float(large["step_ms"]) / float(small["step_ms"])
    first_ms = float(first["first_frame_ms"])
    print("(a) snapshot 1920x1080: %s ms (MIT-SHM %s), XGetImage %s ms, ratio %.2f (goal <= 0.7)"
          % (snap["snapshot_ms"], "yes" if snap["snapshot_shm"] == "1" else "no", snap["xgetimage_ms"],
             snap_ratio))
    print("    first call in the process: snapshot %s ms, XGetImage %s ms"
          % (snap["snapshot_first_ms"], snap["xgetimage_first_ms"]))
    print("(b) drag step 400x300, dimmed outside: 1280x800 %s ms, 3840x2160 %s ms, ratio %.2f (goal <= 1.2)"
          % (small["step_ms"], large["step_ms"], step_ratio))
    print("(c) DoModal to first frame 1920x1080: %.1f ms (goal < 50 ms)" % first_ms)
    worst = max((snap_ratio, "snapshot/XGetImage"), (step_ratio, "4K step/small step"))
    print("worst ratio: %.2f (%s)" % worst)


if __name__ == "__main__":
    main()
