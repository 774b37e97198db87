"""The desktop under test: Xvfb, openbox, tint2, a D-Bus session and a page server.

A Desktop starts all of it on a free display and stops all of it on every exit path: its
children are in process groups of their own and die with the runner (PR_SET_PDEATHSIG), so a
killed runner leaves nothing behind. DesktopTestCase gives every test a fresh HOME and XDG
folders, the shared desktop and page server, and a time bound.
"""
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import gi  # noqa: F401
from gi.repository import GLib  # noqa: E402  (GLib's own key-file reader, as the program uses)

SOURCE_DIR = os.environ.get("KS_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.environ.get("KS_BUILD_DIR") or os.path.join(SOURCE_DIR, "build")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools", "demo"))
import serve  # noqa: E402  (the demo front end's page server)

PROFILE_SUBPATH = os.path.join("Local AppWizard-Generated Applications", "Kesa网络信使", "profile.ini")
DEFAULT_TIMEOUT = 60
TRAY_TIP = "Kesa Messenger"
APP_ID = "org.ksclient.KSClient"  # followed by ".p" and a digest for folders other than the usual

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


# The panels a Desktop can start (see Desktop.start_panel).
PANELS = ("tint2", "taskbar", "tint2-tray", "xfce4-panel", "none")

XFCE_PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def parse_monitor(text):
    """(width, height, x, y) of a monitor written "1280x800+0+100"."""
    size, x, y = text.split("+")
    w, h = size.split("x")
    return int(w), int(h), int(x), int(y)


class Desktop:
    """Xvfb + openbox + a panel + D-Bus on a free display, of the given size ("1280x800").

    panel is one of PANELS: "tint2" (task bar and XEmbed tray along the bottom), "taskbar"
    (tint2 with a task bar and no tray), "tint2-tray" (tint2 with only an XEmbed tray, along the
    top), "xfce4-panel" (the Xfce panel with its tray along the bottom, which hosts XEmbed icons and
    StatusNotifier items) or "none".

    With monitors (["1280x800+0+100", "1024x768+1280+0"]) the screen is made of those monitors
    instead, at those offsets, on an X server with the dummy video driver (Xvfb's own several
    screens all sit at 0,0 and GDK reads monitors from RandR only); the screen is the smallest
    one holding them all, and what no monitor covers is a dead area."""

    def __init__(self, size="1280x800", panel="tint2", monitors=None):
        assert panel in PANELS, panel
        self.panel = panel
        self.panels = {}
        self.monitors = [parse_monitor(m) for m in monitors] if monitors else None
        if self.monitors:
            size = "%dx%d" % (max(x + w for w, h, x, y in self.monitors),
                              max(y + h for w, h, x, y in self.monitors))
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

    def start_session_bus(self, env):
        """Starts the desktop's session bus, whose services get env, and puts its address into
        self.env."""
        dbus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                     stdout=subprocess.PIPE, stderr=self._log("dbus"))
        self.procs.append(dbus)
        address = dbus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _server_argv(self, fd):
        if not self.monitors:
            return ["Xvfb", "-displayfd", str(fd), "-screen", "0", "%sx24" % self.size,
                    "-nolisten", "tcp", "-noreset", "+extension", "MIT-SHM"]
        config = os.path.join(self.dir, "xorg.conf")
        with open(config, "w") as f:
            f.write('Section "Monitor"\n  Identifier "monitor"\n  HorizSync 1-1000\n'
                    '  VertRefresh 1-200\nEndSection\n'
                    'Section "Device"\n  Identifier "dummy"\n  Driver "dummy"\n'
                    '  VideoRam %d\nEndSection\n'
                    'Section "Screen"\n  Identifier "screen"\n  Device "dummy"\n'
                    '  Monitor "monitor"\n  DefaultDepth 24\n  SubSection "Display"\n'
                    '    Depth 24\n    Virtual %d %d\n  EndSubSection\nEndSection\n'
                    % (self.width * self.height * 4 // 1024 + 16384, self.width, self.height))
        # The server itself, not Debian's wrapper, which lets only console users start it.
        xorg = "/usr/lib/xorg/Xorg" if os.path.exists("/usr/lib/xorg/Xorg") else "Xorg"
        return [xorg, "-displayfd", str(fd), "-config", config, "-logfile",
                os.path.join(self.dir, "xorg.log"), "-nolisten", "tcp", "-noreset", "-novtswitch",
                "-sharevts", "+extension", "MIT-SHM"]

    def _lay_out_monitors(self):
        """Gives each dummy output a mode of its monitor's size at its offset (xrandr)."""
        args = []
        for i, (w, h, x, y) in enumerate(self.monitors):
            name = "ks%dx%d" % (w, h)
            # A plain mode at 60 Hz; the dummy outputs show any mode the monitor's range allows.
            ht, vt = w + 160, h + 30
            timing = [str(ht * vt * 60 / 1e6), str(w), str(w + 48), str(w + 80), str(ht),
                      str(h), str(h + 3), str(h + 9), str(vt)]
            self.run(["xrandr", "--newmode", name] + timing, check=False)
            self.run(["xrandr", "--addmode", "DUMMY%d" % i, name])
            args += ["--output", "DUMMY%d" % i, "--mode", name, "--pos", "%dx%d" % (x, y)]
        self.run(["xrandr", "--fb", self.size] + args)
        # A full query probes the outputs again; only then do clients that read the current
        # state without probing (GDK) see every monitor.
        self.run(["xrandr", "--query"])

    def start(self):
        read_fd, write_fd = os.pipe()
        xvfb = spawn(self._server_argv(write_fd), self.env, stderr=self._log("xvfb"),
                     pass_fds=(write_fd,))
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("the X server did not start: see %s" % os.path.join(self.dir, "xvfb.log"))
        self.display = ":" + number
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update(DISPLAY=self.display, GDK_BACKEND="x11",
                        XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("XAUTHORITY", None)
        if self.monitors:
            self._lay_out_monitors()
        # Services the bus starts (xfconfd for the Xfce panel) read the desktop's own settings.
        self.config_dir = os.path.join(self.dir, "config")
        os.makedirs(os.path.join(self.config_dir, "xfce4", "xfconf", "xfce-perchannel-xml"))
        with open(os.path.join(self.config_dir, "xfce4", "xfconf", "xfce-perchannel-xml",
                               "xfce4-panel.xml"), "w") as f:
            f.write(XFCE_PANEL_CONFIG)
        self.start_session_bus(dict(self.env, XDG_CONFIG_HOME=self.config_dir))
        self.procs.append(spawn(["openbox", "--sm-disable", "--config-file",
                                 os.path.join(SOURCE_DIR, "tests", "desktop", "openbox-rc.xml")],
                                self.env, stderr=self._log("openbox")))
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop("-root"), 10,
                   what="openbox running")
        if self.panel != "none":
            self.start_panel(self.panel)

    def start_panel(self, panel):
        """Starts one of PANELS (not "none") and waits until it is up; several may run at once."""
        assert panel in PANELS and panel != "none" and panel not in self.panels, panel
        if panel == "xfce4-panel":
            proc = spawn(["xfce4-panel", "--disable-wm-check"], dict(self.env, XDG_CONFIG_HOME=self.config_dir),
                         stderr=self._log("xfce4-panel"))
            self.panels[panel] = proc
            wait_until(lambda: self.tray_manager() and self.sni_watcher(), 20, what="xfce4-panel tray")
            return
        config = os.path.join(SOURCE_DIR, "tests", "desktop", "tint2rc")
        if panel != "tint2":
            with open(config) as f:
                text = f.read()
            assert "panel_items = TS" in text and "panel_position = bottom center horizontal" in text
            if panel == "taskbar":
                text = text.replace("panel_items = TS", "panel_items = T")
            else:
                text = text.replace("panel_items = TS", "panel_items = S").replace(
                    "panel_position = bottom center horizontal", "panel_position = top right horizontal").replace(
                    "panel_size = 100% 30", "panel_size = 200 30")
            config = os.path.join(self.dir, panel + ".tint2rc")
            with open(config, "w") as f:
                f.write(text)
        self.panels[panel] = spawn(["tint2", "-c", config], self.env, stderr=self._log(panel))
        if panel == "taskbar":
            wait_until(lambda: self.tray_ready(), 10, what="tint2 task bar")
        else:
            wait_until(lambda: self.tray_ready() and self.tray_manager(), 10, what="tint2 tray")

    def stop_panel(self, panel):
        """Stops a panel that start_panel started, and waits until its tray hosts are gone."""
        stop(self.panels.pop(panel))
        if panel == "xfce4-panel":
            wait_until(lambda: not self.sni_watcher(), 10, what="StatusNotifierWatcher gone")
        if panel != "taskbar" and not any(p in self.panels for p in ("tint2", "tint2-tray", "xfce4-panel")):
            wait_until(lambda: not self.tray_manager(), 10, what="system tray gone")

    def tray_ready(self):
        out = self.run(["xdotool", "search", "--class", "tint2"], check=False).stdout
        return bool(out.strip())

    def tray_manager(self):
        """True while an XEmbed system tray owns the screen's _NET_SYSTEM_TRAY_S0 selection."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XGetSelectionOwner.restype = ctypes.c_ulong
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            return False
        try:
            atom = x11.XInternAtom(ctypes.c_void_p(display), b"_NET_SYSTEM_TRAY_S0", 0)
            return x11.XGetSelectionOwner(ctypes.c_void_p(display), ctypes.c_ulong(atom)) != 0
        finally:
            x11.XCloseDisplay(ctypes.c_void_p(display))

    def gdbus(self, *args):
        """Output of `gdbus` on the desktop's session bus, or None when the call fails."""
        out = self.run(["gdbus"] + [str(a) for a in args], check=False)
        return out.stdout if out.returncode == 0 else None

    def sni_watcher(self):
        """True while an org.kde.StatusNotifierWatcher is on the session bus."""
        names = self.gdbus("call", "--session", "-d", "org.freedesktop.DBus", "-o", "/org/freedesktop/DBus",
                           "-m", "org.freedesktop.DBus.ListNames") or ""
        return "'org.kde.StatusNotifierWatcher'" in names

    def sni_items(self):
        """The watcher's RegisteredStatusNotifierItems, as it lists them ([] without a watcher)."""
        out = self.gdbus("call", "--session", "-d", "org.kde.StatusNotifierWatcher", "-o", "/StatusNotifierWatcher",
                         "-m", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
                         "RegisteredStatusNotifierItems")
        return list(GLib.Variant.parse(None, out.strip(), None, None).unpack()[0]) if out else []

    def sni_call(self, service, path, method, *args):
        """Calls method (interface.name) of object path at service; the reply as a Python value."""
        out = self.gdbus("call", "--session", "-d", service, "-o", path, "-m", method, "--", *args)
        return GLib.Variant.parse(None, out.strip(), None, None).unpack() if out else None

    def close(self):
        for proc in reversed(list(self.panels.values())):
            stop(proc)
        self.panels = {}
        for proc in reversed(self.procs):
            stop(proc)
        self.procs = []
        shutil.rmtree(self.dir, ignore_errors=True)

    def run(self, argv, check=True, timeout=30, env=None):
        return subprocess.run(argv, env=env or self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, check=check, timeout=timeout)

    def bus_name_owned(self, name):
        out = self.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                        "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name],
                       check=False).stdout
        return "true" in out

    def program_on_bus(self):
        """True while some instance of the program owns its name on the bus."""
        out = self.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                        "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"], check=False).stdout
        return "'%s" % APP_ID in out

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

    def a11y(self, pid):
        """The accessibility tree of process pid (see a11y_dump.py), or None."""
        out = self.run(["/usr/bin/python3", os.path.join(SOURCE_DIR, "tests", "desktop", "a11y_dump.py"),
                        str(pid)], check=False).stdout
        return json.loads(out) if out.strip() else None

    def other_window(self, test):
        """Starts another program's window (xmessage) and makes it the active window; returns
        its window id. The program is stopped with the test."""
        prog = test.start_program(["xmessage", "-geometry", "+10+10", "another program"])

        def find():
            out = self.run(["xdotool", "search", "--onlyvisible", "--class", "xmessage"], check=False).stdout
            return int(out.split()[0]) if out.split() else None
        wid = wait_until(find, 10, what="another program's window")
        self.xdotool("windowactivate", "--sync", wid)
        return wid

    def client_rect(self, wid):
        """(x, y, width, height) of a window's client area on the screen (xwininfo)."""
        out = self.run(["xwininfo", "-id", str(wid)]).stdout
        vals = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            vals[key] = value.strip()
        return (int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"]),
                int(vals["Width"]), int(vals["Height"]))

    def close_window(self, wid):
        """Asks the window manager to close wid (_NET_CLOSE_WINDOW), as a task bar does."""
        self.run(["/usr/bin/python3", os.path.join(SOURCE_DIR, "tests", "desktop", "xclient.py"),
                  "close", str(wid)])

    def pointer(self):
        out = self.xdotool("getmouselocation", "--shell")
        vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(vals["X"]), int(vals["Y"])


def start_remote_client(desk, server, client, home, channel, timeout=20):
    """For benchmarks: starts the client with its home and XDG folders under home on
    pages/bridge/remote.html (served under /pages by server), a home page that runs what it is
    sent over channel. Returns (process, environment, call); call(code) runs code in the page
    and returns {"ok": True, "value": ...} or {"ok": False, "error": name}."""
    env = dict(desk.env, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_CACHE_HOME=home + "/cache")
    if os.geteuid() == 0:
        env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
    profile = os.path.join(env["XDG_CONFIG_HOME"], PROFILE_SUBPATH)
    os.makedirs(os.path.dirname(profile))
    with open(profile, "w") as f:
        f.write("[Common]\nserver_addr=%s/pages/bridge/remote.html?ch=%s\n" % (server.hostport, channel))
    proc = spawn([client], env)
    count = [0]

    def call(code):
        server.push(channel, code)
        body = server.wait_report(channel, timeout, index=count[0])
        count[0] += 1
        return json.loads(body)
    try:
        call("0")  # the page is up
    except BaseException:
        stop(proc)
        raise
    return proc, env, call


def a11y_find(tree, role=None, name=None, found=None):
    """Every node of tree with that role and/or name, depth first."""
    found = [] if found is None else found
    if tree:
        if (role is None or tree["role"] == role) and (name is None or tree["name"] == name):
            found.append(tree)
        for child in tree["children"]:
            a11y_find(child, role, name, found)
    return found


def page_texts(tree):
    """The texts and names of everything inside the web documents of an accessibility tree."""
    texts = []

    def walk(node):
        for value in (node.get("name"), node.get("text")):
            if value:
                texts.append(value.replace("\ufffc", ""))
        for child in node["children"]:
            walk(child)
    for doc in a11y_find(tree, role="document web"):
        walk(doc)
    return texts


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

    def window_named(self, name):
        """The visible window of this program whose title is exactly name, or None."""
        for w in self.windows():
            if '= "%s"' % name in self.desk.xprop("-id", w, "_NET_WM_NAME"):
                return w
        return None

    def tip_window(self, main_wid):
        """(window, x, y, width, height) of this program's mapped tip, or None."""
        for w in self.windows():
            if w == main_wid or TRAY_TIP in self.desk.xprop("-id", w, "_NET_WM_NAME"):
                continue
            info = self.desk.run(["xwininfo", "-id", str(w)], check=False).stdout
            if "Override Redirect State: yes" in info and "IsViewable" in info:
                return (w,) + self.desk.client_rect(w)
        return None

    def tray_icon(self):
        """(x, y, width, height) of this program's icon in the panel's tray, or None."""
        w = self.window_named(TRAY_TIP)
        return self.desk.client_rect(w) if w else None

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
    # Screenshots kept for people to look at.
    artifacts = os.path.join(BUILD_DIR, "test-artifacts")

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="kstest-")
        os.makedirs(self.artifacts, exist_ok=True)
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
        # The next test's client must not find this one's name still on the session bus.
        wait_until(lambda: not self.desk.program_on_bus(), 5, what="program's bus name released")
        if os.environ.get("KS_KEEP_TMP"):
            print("kept", self.tmp, file=sys.stderr)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)

    @property
    def profile_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], PROFILE_SUBPATH)

    def write_profile(self, values, section="Common"):
        """Sets values in the test's profile, written as GLib's key files are (ints stay ints)."""
        key = GLib.KeyFile()
        if os.path.exists(self.profile_path):
            key.load_from_file(self.profile_path, GLib.KeyFileFlags.KEEP_COMMENTS)
        for k, v in values.items():
            if isinstance(v, int) and not isinstance(v, bool):
                key.set_integer(section, k, v)
            else:
                key.set_string(section, k, str(v))
        os.makedirs(os.path.dirname(self.profile_path), exist_ok=True)
        key.save_to_file(self.profile_path)

    def read_profile(self, section="Common"):
        """The values of section as text, unescaped as GLib reads them; {} without a profile."""
        if not os.path.exists(self.profile_path):
            return {}
        key = GLib.KeyFile()
        key.load_from_file(self.profile_path, GLib.KeyFileFlags.NONE)
        if not key.has_group(section):
            return {}
        keys, _ = key.get_keys(section)
        return {k: key.get_string(section, k) for k in keys}

    def install_handler(self, types):
        """Makes a recording script the desktop's default program for the given MIME types
        ("x-scheme-handler/<scheme>" for a scheme). Returns (log, script): each address the
        script is started with becomes a line of the file log."""
        log = os.path.join(self.tmp, "handed-out.txt")
        stub = os.path.join(self.tmp, "handler-stub")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % log)
        os.chmod(stub, 0o755)
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps, exist_ok=True)
        with open(os.path.join(apps, "ks-handler-stub.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Stub\nExec=%s %%u\nMimeType=%s;\n"
                    % (stub, ";".join(types)))
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n" + "".join("%s=ks-handler-stub.desktop\n" % t for t in types))
        return log, stub

    def handed_out(self, log):
        """The addresses handed to the stub of install_handler so far."""
        if not os.path.exists(log):
            return []
        with open(log) as f:
            return f.read().split()

    def silent_home(self):
        """Points the profile at a server that takes the connection and never answers, closed
        with the test: the home page stays loading and never paints."""
        silent = socket.socket()
        silent.bind(("127.0.0.1", 0))
        silent.listen(16)
        self.addCleanup(silent.close)
        self.write_profile({"server_addr": "127.0.0.1:%d/" % silent.getsockname()[1]})

    def start_program(self, argv, env=None, name=None):
        prog = Program(self.desk, argv, env or self.env, self.tmp,
                       name or "%s-%d" % (os.path.basename(argv[0]), len(self.programs)))
        self.programs.append(prog)
        return prog

    def start_client(self, args=(), env=None):
        return self.start_program([self.client_path] + list(args), env=env)

    _channels = 0

    def start_remote(self):
        """Starts the client on pages/bridge/remote.html, a home page that runs what the test sends
        it. Returns (client, main window, call); call(code) runs code in the page and returns
        {"ok": True, "value": ...} or {"ok": False, "error": name}."""
        DesktopTestCase._channels += 1
        channel = "remote-%d-%d" % (os.getpid(), DesktopTestCase._channels)
        self.write_profile({"server_addr": "%s/pages/bridge/remote.html?ch=%s" % (self.server.hostport, channel)})
        client = self.start_client()
        wid = client.wait_window()
        answered = [0]

        def call(code):
            self.server.push(channel, code)
            body = self.server.wait_report(channel, 15, index=answered[0])
            answered[0] += 1
            return json.loads(body)
        call("0")  # the page is up
        return client, wid, call
