"""The X display through libX11 (no other packages): a screenshot of the root window as PNG, and
the popups (menus, pickers) shown, which Qt's accessibility bridge does not list on this display."""
import ctypes
import ctypes.util
import struct
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2


def _x11():
    """libX11 with the signatures of the calls below."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def popups():
    """The popups shown, as (x, y, width, height): the viewable top-level windows that bypass the
    window manager (a context menu, a picker, a tool tip)."""
    x = _x11()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(display, x.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            return []
        shown = []
        try:
            for i in range(count.value):
                attributes = XWindowAttributes()
                if x.XGetWindowAttributes(display, children[i], ctypes.byref(attributes)) \
                        and attributes.override_redirect and attributes.map_state == IS_VIEWABLE:
                    shown.append((attributes.x, attributes.y, attributes.width, attributes.height))
        finally:
            if children:
                x.XFree(children)
        return shown
    finally:
        x.XCloseDisplay(display)


def grab(left, top, width, height):
    """A part of the root window as rows of (r, g, b) tuples."""
    x = _x11()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        img = x.XGetImage(display, x.XDefaultRootWindow(display), left, top, width, height, 0xFFFFFFFF, 2).contents
        raw = ctypes.string_at(img.data, img.bytes_per_line * height)
    finally:
        x.XCloseDisplay(display)
    return [[(raw[y * img.bytes_per_line + 4 * i + 2], raw[y * img.bytes_per_line + 4 * i + 1],
              raw[y * img.bytes_per_line + 4 * i]) for i in range(width)] for y in range(height)]


def save_root(path):
    x = _x11()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    try:
        w, h = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
        img = x.XGetImage(display, x.XDefaultRootWindow(display), 0, 0, w, h, 0xFFFFFFFF, 2).contents
        raw = ctypes.string_at(img.data, img.bytes_per_line * h)
        rows = []
        for y in range(h):
            line = raw[y * img.bytes_per_line:y * img.bytes_per_line + w * 4]
            rgb = bytearray(w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX -> RGB
            rows.append(b"\0" + bytes(rgb))
    finally:
        x.XCloseDisplay(display)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
