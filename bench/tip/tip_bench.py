#!/usr/bin/python3
"""Tip benchmark: from a page's window.external.ShowTip call to the tip showing its content
(the tip document's second animation frame), median of 20, side by side with the same HTML
rendered in a view made fresh for it (fresh_view_render), in one run on one virtual desktop.
Goal: the tip at most 0.5x the fresh view, since its view is made once and reused."""
import argparse
import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "desktop"))
import ksdesktop  # noqa: E402

RUNS = 20


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    ap.add_argument("--fresh", required=True)
    args = ap.parse_args()
    html = open(os.path.join(HERE, "tip.html"), encoding="utf-8").read()
    pages = os.path.join(SOURCE, "tests", "desktop", "pages")
    server = ksdesktop.serve.PageServer([("/pages", pages)]).start()
    home = ksdesktop.tempfile.mkdtemp(prefix="kstipbench-")
    try:
        with ksdesktop.Desktop("1280x800") as desk:
            client, env, call = ksdesktop.start_remote_client(desk, server, args.client, home, "bench")
            try:
                other = ksdesktop.spawn(["xmessage", "-geometry", "+10+10", "other"], env)
                ksdesktop.wait_until(lambda: desk.run(["xdotool", "search", "--onlyvisible", "--class", "xmessage"],
                                                      check=False).stdout.strip(), 10)
                wid = desk.run(["xdotool", "search", "--onlyvisible", "--class", "xmessage"]).stdout.split()[0]
                desk.xdotool("windowactivate", "--sync", wid)
                tip_times = []
                for i in range(RUNS):
                    doc = html + ("<script>requestAnimationFrame(() => requestAnimationFrame(() => {"
                                  "var x = new XMLHttpRequest(); x.open('POST', 'http://%s/report/painted', false);"
                                  "x.send(String(Date.now())); }));</script><!-- %d -->" % (server.hostport, i))
                    before = len(server.reports("painted"))
                    r = call("(function(){ var t = Date.now(); external.ShowTip(%s, 200, 100); return t; })()"
                             % json.dumps(doc))
                    painted = int(server.wait_report("painted", 20, index=before))
                    tip_times.append(painted - r["value"])
                    time.sleep(0.3)
                ksdesktop.stop(other)
            finally:
                ksdesktop.stop(client)
            fresh_times = []
            path = os.path.join(home, "tip.html")
            with open(path, "w", encoding="utf-8") as f:
                f.write(html)
            for _ in range(RUNS):
                out = desk.run([args.fresh, path], env=env, timeout=60).stdout.strip()
                fresh_times.append(float(out))
    finally:
        server.stop()
        ksdesktop.shutil.rmtree(home, ignore_errors=True)
    tip, fresh = statistics.median(tip_times), statistics.median(fresh_times)
    print("tip: ShowTip to content painted, median of %d: %.1f ms" % (RUNS, tip))
    print("fresh view: same HTML in a new view, median of %d: %.1f ms" % (RUNS, fresh))
    print("ratio tip/fresh: %.2f (goal <= 0.50)" % (tip / fresh))


if __name__ == "__main__":
    main()
