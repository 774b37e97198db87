"""Reads the cursor the X server shows now (XFixesGetCursorImage), for the desktop tests."""
import ctypes
import ctypes.util


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFree.argtypes = [ctypes.c_void_p]
_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
_xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]


def current_cursor(display):
    """(width, height, xhot, yhot, name, argb pixels as a list) of the cursor on display."""
    dpy = _x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    try:
        img = _xfixes.XFixesGetCursorImage(dpy)
        if not img:
            raise RuntimeError("no cursor image")
        c = img.contents
        pixels = [c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height)]
        result = (c.width, c.height, c.xhot, c.yhot, (c.name or b"").decode(), pixels)
        _x11.XFree(img)
        return result
    finally:
        _x11.XCloseDisplay(dpy)
