#!/usr/bin/python3
"""Bridge benchmark: a loop of 10,000 window.external.Ping() calls in the home page (goal: at
most 0.5 s), the same loop of IsActive(), whose every call is a request to the program and its
answer, and beside it the engine's own floor for such a request: a bare synchronous request to
the program's scheme, refused at once; each the median of 5 runs on one virtual desktop."""
import argparse
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "desktop"))
import ksdesktop  # noqa: E402

CALLS = 10000
RUNS = 5
LOOP = ("(function () { var t = performance.now(); for (var i = 0; i < %d; ++i) { %s }"
        " return performance.now() - t; })()")
BODIES = {
    "Ping": "external.Ping();",
    "IsActive": "external.IsActive();",
    "bare": "var x = new XMLHttpRequest(); x.open('GET', 'ksclient-bridge://bridge/', false); x.send();",
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    args = ap.parse_args()
    pages = os.path.join(SOURCE, "tests", "desktop", "pages")
    server = ksdesktop.serve.PageServer([("/pages", pages)]).start()
    home = ksdesktop.tempfile.mkdtemp(prefix="ksbridgebench-")
    results = {}
    try:
        with ksdesktop.Desktop("1280x800") as desk:
            client, env, call = ksdesktop.start_remote_client(desk, server, args.client, home, "bridgebench",
                                                               timeout=120)
            try:
                for method in ("Ping", "IsActive", "bare"):
                    times = []
                    for _ in range(RUNS):
                        out = call(LOOP % (CALLS, BODIES[method]))
                        if not out.get("ok"):
                            raise SystemExit("the loop failed: %r" % out)
                        times.append(out["value"])
                    results[method] = statistics.median(times)
            finally:
                ksdesktop.stop(client)
    finally:
        server.stop()
        ksdesktop.shutil.rmtree(home, ignore_errors=True)
    print("Ping: %d calls from the page, median of %d: %.3f s (goal <= 0.5 s)"
          % (CALLS, RUNS, results["Ping"] / 1000))
    print("IsActive: %d calls to the program and back, median of %d: %.3f s (%.0f us a call)"
          % (CALLS, RUNS, results["IsActive"] / 1000, results["IsActive"] * 1000 / CALLS))
    print("bare synchronous request to the scheme: %d, median of %d: %.3f s (%.0f us a request)"
          % (CALLS, RUNS, results["bare"] / 1000, results["bare"] * 1000 / CALLS))


if __name__ == "__main__":
    main()
