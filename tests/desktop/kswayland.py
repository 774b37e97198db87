"""The Wayland desktop under test: headless sway, PipeWire, a private D-Bus session with the
screenshot portal, waybar as the tray host, and wayvnc for real input.

A test module runs on it when it sets DESKTOP_SESSION = "wayland". Every child is in a process
group of its own and dies with the runner, as on the X11 desktop; services the bus starts (the
portal and its back ends) end with the bus. The portal's wlroots back end writes every picture to
the one file /tmp/out.png, so two such desktops must not take screenshots at the same time (the
tests hold a CTest resource lock).

sway refuses to run as root: as root it runs in a user namespace in which it is uid 1000. Files it
makes there (its sockets) belong to the real user outside, so the program under test, run as that
user, reaches the compositor.
"""
import glob
import json
import os
import subprocess
import time

import ksdesktop
from ksdesktop import spawn, stop, wait_until
import vncinput

# The desktop's background, solid, so that pictures of the screen can be checked against it.
BACKGROUND = (0x33, 0x66, 0x99)
BAR_HEIGHT = 30

SWAY_CONFIG = """
output HEADLESS-1 resolution {width}x{height} position 0 0 bg #{bg:02x}{bg2:02x}{bg3:02x} solid_color
default_border none
focus_follows_mouse no
seat * hide_cursor 0
"""

WAYBAR_CONFIG = {
    "layer": "top", "position": "bottom", "height": BAR_HEIGHT,
    "modules-left": [], "modules-center": [], "modules-right": ["tray"],
    "tray": {"icon-size": 20, "spacing": 6},
}


class WaylandDesktop(ksdesktop.Desktop):
    """sway (headless, pixman) + PipeWire + D-Bus with the portal + waybar + wayvnc, of the
    given size ("1280x800"). panel is "waybar" (a bar along the bottom with the tray) or "none"."""

    def __init__(self, size="1280x800", panel="waybar"):
        assert panel in ("waybar", "none"), panel
        super().__init__(size, panel="none")
        self.bar = panel
        self.vnc = None
        self.timings = {}

    def _timed(self, name, start):
        self.timings[name] = round((time.monotonic() - start) * 1000)

    def start(self):
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        self.runtime = runtime
        self.env.pop("DISPLAY", None)
        self.env.pop("XAUTHORITY", None)
        self.env.update(XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="sway",
                        GDK_BACKEND="wayland", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        config = os.path.join(self.dir, "sway.conf")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG.format(width=self.width, height=self.height, bg=BACKGROUND[0],
                                       bg2=BACKGROUND[1], bg3=BACKGROUND[2]))
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                        WLR_RENDERER="pixman", WLR_HEADLESS_OUTPUTS="1")
        argv = ["sway", "-c", config]
        if os.geteuid() == 0:
            argv = ["unshare", "-U", "--map-user=1000", "--map-group=1000"] + argv
        t = time.monotonic()
        self.procs.append(spawn(argv, sway_env, stderr=self._log("sway")))

        def socket():
            if self.procs[0].poll() is not None:
                raise RuntimeError("sway ended: see %s" % os.path.join(self.dir, "sway.log"))
            found = [p for p in glob.glob(os.path.join(runtime, "wayland-*")) if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
            return (found[0], ipc[0]) if found and ipc else None
        wayland, self.swaysock = wait_until(socket, 10, interval=0.01, what="sway's socket")
        self._timed("sway", t)
        self.display = os.path.basename(wayland)
        self.env.update(WAYLAND_DISPLAY=self.display, SWAYSOCK=self.swaysock)

        # PipeWire first: the portal offers screenshots only when PipeWire runs as it starts.
        t = time.monotonic()
        self.procs.append(spawn(["pipewire"], self.env, stderr=self._log("pipewire")))
        wait_until(lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), 10, interval=0.01,
                   what="PipeWire's socket")
        self._timed("pipewire", t)
        self.start_session_bus(dict(self.env))

        if self.bar == "waybar":
            self.start_bar()
        t = time.monotonic()
        vnc_socket = os.path.join(runtime, "vnc")
        self.procs.append(spawn(["wayvnc", "-u", "-o", "HEADLESS-1", vnc_socket], self.env,
                                stderr=self._log("wayvnc")))
        wait_until(lambda: os.path.exists(vnc_socket), 10, interval=0.01, what="wayvnc's socket")
        self.vnc = vncinput.VncInput(vnc_socket)
        self._timed("wayvnc", t)

    def start_bar(self):
        config = os.path.join(self.dir, "waybar.json")
        with open(config, "w") as f:
            json.dump(WAYBAR_CONFIG, f)
        style = os.path.join(self.dir, "waybar.css")
        with open(style, "w") as f:
            f.write("* { font-size: 12px; } window#waybar { background: #202020; }\n")
        t = time.monotonic()
        self.panels["waybar"] = spawn(["waybar", "-c", config, "-s", style], self.env, stderr=self._log("waybar"))
        wait_until(self.sni_watcher, 10, what="waybar's StatusNotifierWatcher")
        self._timed("waybar", t)

    def stop_bar(self):
        stop(self.panels.pop("waybar"))
        wait_until(lambda: not self.sni_watcher(), 10, what="StatusNotifierWatcher gone")

    def close(self):
        if self.vnc:
            self.vnc.close()
            self.vnc = None
        # The document portal, started with the bus, mounts a file system in the runtime folder;
        # detached now, it goes with the portal.
        doc = os.path.join(self.dir, "runtime", "doc")
        if os.path.ismount(doc):
            subprocess.run(["fusermount3", "-uz", doc], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        super().close()

    # Reading the screen and the compositor's windows.

    def screenshot(self, path):
        self.run(["grim", path])
        return path

    def pixel(self, x, y):
        """(r, g, b) of the screen at (x, y)."""
        out = subprocess.run(["grim", "-g", "%d,%d 1x1" % (x, y), "-t", "ppm", "-"], env=self.env,
                             capture_output=True, check=True, timeout=30).stdout
        return tuple(out[-3:])

    def tree(self):
        return json.loads(self.run(["swaymsg", "-s", self.swaysock, "-t", "get_tree"]).stdout)

    def windows(self, pid=None):
        """The compositor's windows (sway's tree nodes with a program), of process pid if given."""
        found = []

        def walk(node):
            if node.get("pid") and (pid is None or node["pid"] == pid):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.tree())
        return found

    def focused(self):
        """The window with the keyboard focus, or None."""
        for w in self.windows():
            if w.get("focused"):
                return w
        return None

    def pointer(self):
        return self.vnc.x, self.vnc.y

    def other_window(self, test):
        """Starts another program's window (a GTK message dialog) and waits until it has the
        focus; returns its node."""
        prog = test.start_program(["/usr/bin/python3", "-c", OTHER_WINDOW])
        return wait_until(lambda: next((w for w in self.windows(prog.proc.pid) if w.get("focused")), None),
                          15, what="another program's window with the focus")


OTHER_WINDOW = """
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
w = Gtk.Window(title="another program")
w.set_default_size(300, 200)
w.connect("destroy", Gtk.main_quit)
w.show_all()
Gtk.main()
"""


def is_wayland_module(module):
    return getattr(module, "DESKTOP_SESSION", "x11") == "wayland"


class WaylandProgram(ksdesktop.Program):
    """A program of ours on the Wayland desktop: its windows are the compositor's nodes."""

    def windows(self, visible=True):
        return [w["id"] for w in self.desk.windows(self.proc.pid) if w.get("visible") or not visible]

    def window_named(self, name):
        for w in self.desk.windows(self.proc.pid):
            if w.get("name") == name:
                return w["id"]
        return None

    def node(self):
        """The compositor's node of this program's main window, or None while it has none."""
        nodes = self.desk.windows(self.proc.pid)
        return nodes[0] if nodes else None


class WaylandTestCase(ksdesktop.DesktopTestCase):
    """A desktop test on the Wayland desktop (the module sets DESKTOP_SESSION = "wayland")."""

    def start_program(self, argv, env=None, name=None):
        prog = WaylandProgram(self.desk, argv, env or self.env, self.tmp,
                              name or "%s-%d" % (os.path.basename(argv[0]), len(self.programs)))
        self.programs.append(prog)
        return prog
