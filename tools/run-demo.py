#!/usr/bin/env python3
"""'make run': starts the demo messenger (tools/demo/messenger.py) on a free 127.0.0.1 port, with
its history in the run's folder under the build folder, and the client against it, with a
profile of its own there too (the user's real profile is not touched). It prints the address at
which a second participant joins from any browser. The messenger stops when the client ends;
the client's exit status is returned."""
import argparse
import configparser
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "demo"))
import messenger  # noqa: E402

PROFILE = os.path.join("Local AppWizard-Generated Applications", "Kesa网络信使", "profile.ini")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    run_dir = os.path.join(build, "run")
    env = dict(os.environ,
               XDG_CONFIG_HOME=os.path.join(run_dir, "config"),
               XDG_DATA_HOME=os.path.join(run_dir, "data"),
               XDG_CACHE_HOME=os.path.join(run_dir, "cache"))
    if os.geteuid() == 0:
        # The web engine will not start its sandbox as root; only this developer run, never the
        # program, switches it off.
        print("running as root: the web engine's sandbox is off for this run", file=sys.stderr)
        env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"

    server = messenger.Messenger(os.path.join(run_dir, "demo", "messenger.sqlite3")).start()
    try:
        profile = os.path.join(env["XDG_CONFIG_HOME"], PROFILE)
        os.makedirs(os.path.dirname(profile), exist_ok=True)
        cp = configparser.ConfigParser(interpolation=None)
        cp.optionxform = str
        cp.read(profile, encoding="utf-8")
        if not cp.has_section("Common"):
            cp.add_section("Common")
        cp.set("Common", "server_addr", server.hostport + "/")
        with open(profile + ".tmp", "w", encoding="utf-8") as f:
            cp.write(f, space_around_delimiters=False)
        os.replace(profile + ".tmp", profile)
        print("demo messenger at %s (history in %s), profile %s" %
              (server.url(), os.path.join(run_dir, "demo"), profile), file=sys.stderr)
        print("a second participant joins at %s from any browser on this machine" % server.url(),
              flush=True)
        return subprocess.call([os.path.join(build, "ksclient")], env=env)
    except KeyboardInterrupt:
        return 130
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
