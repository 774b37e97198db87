#!/usr/bin/env python3
"""Runs libFuzzer targets one after the other for a bounded time each and prints, per target,
how many inputs it executed and what it found (crashes, leaks, time-outs, out-of-memory).

  run_fuzz.py --seconds N --work DIR NAME=EXECUTABLE:SEEDS ...

Exit status 0 when no target found anything."""
import argparse
import os
import re
import subprocess
import sys


def run(name, exe, seeds, seconds, work):
    corpus = os.path.join(work, name, "corpus")
    artifacts = os.path.join(work, name, "artifacts")
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(artifacts, exist_ok=True)
    before = set(os.listdir(artifacts))
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    log_path = os.path.join(work, name, "fuzz.log")
    with open(log_path, "w") as log:
        status = subprocess.call([exe, "-max_total_time=%d" % seconds, "-max_len=65536",
                                  "-rss_limit_mb=2048", "-timeout=10", "-print_final_stats=1",
                                  "-artifact_prefix=" + artifacts + "/", corpus, seeds],
                                 stdout=log, stderr=subprocess.STDOUT)
    text = open(log_path, errors="replace").read()
    m = re.findall(r"stat::number_of_executed_units:\s*(\d+)", text)
    executions = int(m[-1]) if m else 0
    found = sorted(set(os.listdir(artifacts)) - before)
    kinds = {k: len([f for f in found if f.startswith(k + "-")]) for k in ("crash", "leak", "timeout", "oom")}
    leaks = kinds["leak"] + (1 if "ERROR: LeakSanitizer" in text and not kinds["leak"] else 0)
    crashes = kinds["crash"] + (1 if status != 0 and not found and "ERROR: LeakSanitizer" not in text else 0)
    print("%s: %d s, %d executions, %d crashes, %d leaks, %d time-outs, %d out-of-memory (log %s)"
          % (name, seconds, executions, crashes, leaks, kinds["timeout"], kinds["oom"], log_path))
    for f in found:
        print("  finding: %s" % os.path.join(artifacts, f))
    return crashes + leaks + kinds["timeout"] + kinds["oom"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=int, default=60)
    ap.add_argument("--work", required=True)
    ap.add_argument("--only", default="", help="names to run, separated by blanks (all when empty)")
    ap.add_argument("targets", nargs="+")
    args = ap.parse_args()
    only = set(args.only.split())
    findings = 0
    for target in args.targets:
        name, _, rest = target.partition("=")
        exe, _, seeds = rest.partition(":")
        if only and name not in only:
            continue
        findings += run(name, exe, seeds, args.seconds, args.work)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
