#!/usr/bin/env python3
"""Runs capture_bench on its own virtual screen and prints the capture's cost against SaveBitmap.

  run_capture_bench.py path/to/capture_bench [ROUNDS]

On a 2560x1440 screen a 1920 x 1080 selection is dragged and double-clicked, ROUNDS times. Printed
(medians over the rounds):
  the whole capture, from the double click to the notice mapped (the JPEG is in place before);
  the part after the overlay has confirmed the selection (its 150 ms confirmation timer is the
  overlay's own wait for a double click and is not work of the capture);
  SaveBitmap alone on the same pixels, in the same run;
and last the ratio of the capture after confirmation to SaveBitmap alone (goal: at most 1.25).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import ksdesktop  # noqa: E402

SELECTION = (300, 200, 2220, 1280)  # 1920 x 1080


def drive(desk):
    x0, y0, x1, y1 = SELECTION
    desk.xdotool("mousemove", x0, y0)
    time.sleep(0.05)
    desk.xdotool("mousedown", 1)
    time.sleep(0.05)
    for i in (1, 2, 3):
        desk.xdotool("mousemove", x0 + (x1 - x0) * i // 3, y0 + (y1 - y0) * i // 3)
        time.sleep(0.05)
    desk.xdotool("mouseup", 1)
    time.sleep(0.2)
    desk.xdotool("mousemove", (x0 + x1) // 2, (y0 + y1) // 2)
    time.sleep(0.05)
    desk.xdotool("click", "--repeat", 2, "--delay", 60, 1)


def main():
    exe = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    folder = tempfile.mkdtemp(prefix="capture-bench-")
    env_home = os.path.join(folder, "home")
    os.makedirs(env_home)
    rows = []
    try:
        with ksdesktop.Desktop("2560x1440") as desk:
            env = dict(desk.env, HOME=env_home, XDG_CONFIG_HOME=os.path.join(env_home, ".config"))
            proc = subprocess.Popen([exe, str(rounds), folder], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            try:
                for line in proc.stdout:
                    words = line.split()
                    if words and words[0] == "READY":
                        time.sleep(0.7)  # the panel slides in
                        drive(desk)
                    elif words and words[0] == "ROUND":
                        rows.append([float(v) for v in words[2:5]] + [int(words[5]), int(words[6])])
                proc.wait(60)
            finally:
                ksdesktop.stop(proc)
            if proc.returncode != 0 or len(rows) != rounds:
                raise SystemExit("capture_bench failed (%s): %s" % (proc.returncode, proc.stderr.read()))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    whole = statistics.median(r[0] for r in rows)
    after = statistics.median(r[1] for r in rows)
    alone = statistics.median(r[2] for r in rows)
    w, h = rows[0][3], rows[0][4]
    print("selection %d x %d, %d rounds, medians" % (w, h, rounds))
    print("capture from the double click to the notice mapped: %.1f ms (includes the 150 ms confirmation timer)"
          % whole)
    print("capture from the confirmed selection to the JPEG in place and the notice mapped: %.1f ms" % after)
    print("SaveBitmap alone on the same pixels: %.1f ms" % alone)
    print("ratio from the double click / SaveBitmap: %.2f" % (whole / alone))
    print("ratio after confirmation / SaveBitmap: %.2f (goal <= 1.25)" % (after / alone))


if __name__ == "__main__":
    main()
