"""Real pointer and keyboard input for a headless Wayland desktop, through wayvnc.

The headless seat has no input devices; wayvnc adds a virtual pointer and keyboard to the
compositor and moves them as a VNC client asks. This is the smallest VNC (RFB 3.8) client that
does that: no authentication (a Unix socket of the test's own), no pictures, only pointer and key
events. The screen is read back with grim, not through VNC.
"""
import socket
import struct
import time

BUTTON_LEFT, BUTTON_MIDDLE, BUTTON_RIGHT = 1, 2, 4

# X key symbols, which RFB uses for keys.
KEYSYMS = {
    "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08, "Delete": 0xFFFF,
    "Home": 0xFF50, "End": 0xFF57, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "Shift_L": 0xFFE1, "Control_L": 0xFFE3, "Alt_L": 0xFFE9, "F10": 0xFFC7,
}


class VncInput:
    def __init__(self, path, timeout=10.0):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(path)
        self.x = self.y = 0
        self.buttons = 0
        version = self._read(12)
        if not version.startswith(b"RFB 003."):
            raise RuntimeError("not a VNC server: %r" % version)
        self.sock.sendall(b"RFB 003.008\n")
        count = self._read(1)[0]
        if count == 0:
            raise RuntimeError("VNC server refused: %r" % self._reason())
        types = self._read(count)
        if 1 not in types:
            raise RuntimeError("VNC server wants authentication (%r)" % list(types))
        self.sock.sendall(b"\x01")
        if struct.unpack(">I", self._read(4))[0] != 0:
            raise RuntimeError("VNC security failed: %r" % self._reason())
        self.sock.sendall(b"\x01")  # shared
        self.width, self.height = struct.unpack(">HH", self._read(4))
        self._read(16)  # pixel format
        self._read(struct.unpack(">I", self._read(4))[0])  # name

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("VNC server closed the connection")
            data += chunk
        return data

    def _reason(self):
        return self._read(struct.unpack(">I", self._read(4))[0])

    def close(self):
        self.sock.close()

    def move(self, x, y):
        self.x, self.y = int(x), int(y)
        self.sock.sendall(struct.pack(">BBHH", 5, self.buttons, self.x, self.y))

    def press(self, button=BUTTON_LEFT):
        self.buttons |= button
        self.move(self.x, self.y)

    def release(self, button=BUTTON_LEFT):
        self.buttons &= ~button
        self.move(self.x, self.y)

    def click(self, x, y, button=BUTTON_LEFT, pause=0.05):
        self.move(x, y)
        time.sleep(pause)
        self.press(button)
        time.sleep(pause)
        self.release(button)

    def double_click(self, x, y, button=BUTTON_LEFT):
        self.move(x, y)
        time.sleep(0.05)
        for _ in range(2):
            self.press(button)
            time.sleep(0.03)
            self.release(button)
            time.sleep(0.05)

    def drag(self, x0, y0, x1, y1, steps=10):
        self.move(x0, y0)
        time.sleep(0.05)
        self.press()
        for i in range(1, steps + 1):
            time.sleep(0.02)
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.05)
        self.release()

    def key(self, name, down=None):
        """Presses and releases key name (a KEYSYMS name or one character); down=True/False sends
        only the press or only the release."""
        sym = KEYSYMS[name] if name in KEYSYMS else ord(name)
        for state in ((True, False) if down is None else (down,)):
            self.sock.sendall(struct.pack(">BBxxI", 4, 1 if state else 0, sym))
            time.sleep(0.02)
