"""The desktop under test: Xvfb, openbox, tint2, a D-Bus session and a page server.

A Desktop starts all of it on a free display and stops all of it on every exit path: its
children are in process groups of their own and die with the runner (PR_SET_PDEATHSIG), so a
killed runner leaves nothing behind. DesktopTestCase gives every test a fresh HOME and XDG
folders, the shared desktop and page server, and a time bound.
"""
import configparser
import ctypes
import functools
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get("KS_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.environ.get("KS_BUILD_DIR") or os.path.join(SOURCE_DIR, "build")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools", "demo"))
import serve  # noqa: E402  (the demo front end's page server)

PROFILE_SUBPATH = os.path.join("Local AppWizard-Generated Applications", "Kesa网络信使", "profile.ini")
DEFAULT_TIMEOUT = 60

_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.setsid()


def spawn(argv, env, stdout=None, stderr=None, pass_fds=()):
    return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout or subprocess.DEVNULL,
                            stderr=stderr or subprocess.DEVNULL, preexec_fn=_die_with_parent,
                            pass_fds=pass_fds)


def stop(proc, grace=3.0):
    """Ends proc and its process group: SIGTERM, then SIGKILL after grace seconds."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("%s not met within %.1f s" % (what, timeout))
        time.sleep(interval)


class Desktop:
    """Xvfb + openbox + tint2 + D-Bus on a free display, of the given size ("1280x800")."""

    def __init__(self, size="1280x800"):
        self.size = size
        self.width, self.height = (int(v) for v in size.split("x"))
        self.procs = []
        self.dir = tempfile.mkdtemp(prefix="ksdesk-")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "WAYLAND"))}
        self.display = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _log(self, name):
        return open(os.path.join(self.dir, name + ".log"), "w")

    def start(self):
        read_fd, write_fd = os.pipe()
        xvfb = spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%sx24" % self.size,
                      "-nolisten", "tcp", "-noreset", "+extension", "MIT-SHM"],
                     self.env, stderr=self._log("xvfb"), pass_fds=(write_fd,))
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start: see %s" % os.path.join(self.dir, "xvfb.log"))
        self.display = ":" + number
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update(DISPLAY=self.display, GDK_BACKEND="x11", NO_AT_BRIDGE="1",
                        XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("XAUTHORITY", None)
        dbus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], self.env,
                     stdout=subprocess.PIPE, stderr=self._log("dbus"))
        self.procs.append(dbus)
        address = dbus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.procs.append(spawn(["openbox", "--sm-disable", "--config-file",
                                 os.path.join(SOURCE_DIR, "tests", "desktop", "openbox-rc.xml")],
                                self.env, stderr=self._log("openbox")))
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop("-root"), 10,
                   what="openbox running")
        self.procs.append(spawn(["tint2", "-c", os.path.join(SOURCE_DIR, "tests", "desktop", "tint2rc")],
                                self.env, stderr=self._log("tint2")))
        wait_until(lambda: self.tray_ready(), 10, what="tint2 tray")

    def tray_ready(self):
        out = self.run(["xdotool", "search", "--class", "tint2"], check=False).stdout
        return bool(out.strip())

    def close(self):
        for proc in reversed(self.procs):
            stop(proc)
        self.procs = []
        shutil.rmtree(self.dir, ignore_errors=True)

    def run(self, argv, check=True, timeout=30, env=None):
        return subprocess.run(argv, env=env or self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, check=check, timeout=timeout)

    def xdotool(self, *args):
        return self.run(["xdotool"] + [str(a) for a in args]).stdout

    def xprop(self, *args):
        return self.run(["xprop"] + [str(a) for a in args], check=False).stdout

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])
        return path

    def pixel(self, x, y):
        """(r, g, b) of the screen at (x, y)."""
        out = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8",
                              "rgb:-"], env=self.env, capture_output=True, check=True, timeout=30).stdout
        return tuple(out[:3])

    def pointer(self):
        out = self.xdotool("getmouselocation", "--shell")
        vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(vals["X"]), int(vals["Y"])


class Program:
    """A program of ours started for a test, with its output in the test's folder."""

    def __init__(self, desk, argv, env, folder, name):
        self.desk = desk
        self.argv = argv
        self.out_path = os.path.join(folder, name + ".out")
        self.err_path = os.path.join(folder, name + ".err")
        self.proc = spawn(argv, env, stdout=open(self.out_path, "w"), stderr=open(self.err_path, "w"))

    def windows(self, visible=True):
        args = ["xdotool", "search", "--all", "--pid", str(self.proc.pid)]
        if visible:
            args.append("--onlyvisible")
        args += ["--name", ""]
        out = self.desk.run(args, check=False).stdout
        return [int(w) for w in out.split()]

    def wait_window(self, timeout=20):
        def found():
            if self.proc.poll() is not None:
                raise RuntimeError("%s ended with %s before showing a window:\n%s" %
                                   (self.argv[0], self.proc.returncode, self.stderr()))
            wins = self.windows()
            return wins[0] if wins else None
        return wait_until(found, timeout, what="a window of %s" % os.path.basename(self.argv[0]))

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    def stdout(self):
        with open(self.out_path) as f:
            return f.read()

    def stderr(self):
        with open(self.err_path) as f:
            return f.read()

    def stop(self):
        stop(self.proc)


def timeout(seconds):
    """Sets a test method's time bound (default DEFAULT_TIMEOUT seconds)."""
    def wrap(fn):
        fn.ks_timeout = seconds
        return fn
    return wrap


class _TestTimeout(Exception):
    pass


class DesktopTestCase(unittest.TestCase):
    desk = None      # set by the runner
    server = None    # set by the runner
    source_dir = SOURCE_DIR
    build_dir = BUILD_DIR
    client_path = os.path.join(BUILD_DIR, "ksclient")

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="kstest-")
        home = os.path.join(self.tmp, "home")
        self.env = dict(self.desk.env)
        self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"))
        os.makedirs(self.env["XDG_CONFIG_HOME"])
        if os.geteuid() == 0:
            # The engine refuses its sandbox as root; tests may switch it off, the program never does.
            self.env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        self.programs = []
        method = getattr(self, self._testMethodName)
        seconds = getattr(method, "ks_timeout", DEFAULT_TIMEOUT)

        def expired(signum, frame):
            raise _TestTimeout("test took longer than %d s" % seconds)
        signal.signal(signal.SIGALRM, expired)
        signal.alarm(seconds)

    def tearDown(self):
        signal.alarm(0)
        for prog in self.programs:
            prog.stop()
        if os.environ.get("KS_KEEP_TMP"):
            print("kept", self.tmp, file=sys.stderr)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)

    @property
    def profile_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], PROFILE_SUBPATH)

    def write_profile(self, values, section="Common"):
        cp = configparser.ConfigParser(interpolation=None)
        cp.optionxform = str
        if os.path.exists(self.profile_path):
            cp.read(self.profile_path, encoding="utf-8")
        if not cp.has_section(section):
            cp.add_section(section)
        for k, v in values.items():
            cp.set(section, k, str(v))
        os.makedirs(os.path.dirname(self.profile_path), exist_ok=True)
        with open(self.profile_path, "w", encoding="utf-8") as f:
            cp.write(f, space_around_delimiters=False)

    def read_profile(self, section="Common"):
        cp = configparser.ConfigParser(interpolation=None)
        cp.optionxform = str
        if not os.path.exists(self.profile_path):
            return {}
        cp.read(self.profile_path, encoding="utf-8")
        return dict(cp[section]) if cp.has_section(section) else {}

    def start_program(self, argv, env=None, name=None):
        prog = Program(self.desk, argv, env or self.env, self.tmp,
                       name or "%s-%d" % (os.path.basename(argv[0]), len(self.programs)))
        self.programs.append(prog)
        return prog

    def start_client(self, args=(), env=None):
        return self.start_program([self.client_path] + list(args), env=env)
