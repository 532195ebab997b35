"""What the X server shows, read straight through libX11: the program's top-level windows, grabs of the
screen and an Expose over all of it."""

import ctypes
import ctypes.util
import time
from dataclasses import dataclass

from PIL import Image

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))

_Display = ctypes.c_void_p
_Window = ctypes.c_ulong
_Atom = ctypes.c_ulong

_IS_VIEWABLE = 2
_P_MIN_SIZE = 1 << 4
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
_CW_BACK_PIXEL = 1 << 1
_CW_OVERRIDE_REDIRECT = 1 << 9
_XA_CARDINAL = 6
_COPY_FROM_PARENT = 0
_INPUT_OUTPUT = 1


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", _Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class _XSetWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
        ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong),
    ]


class _XSizeHints(ctypes.Structure):
    _fields_ = [
        ("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
        ("height", ctypes.c_int), ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
        ("max_width", ctypes.c_int), ("max_height", ctypes.c_int), ("width_inc", ctypes.c_int),
        ("height_inc", ctypes.c_int), ("min_aspect_x", ctypes.c_int), ("min_aspect_y", ctypes.c_int),
        ("max_aspect_x", ctypes.c_int), ("max_aspect_y", ctypes.c_int), ("base_width", ctypes.c_int),
        ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int),
    ]


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ]


def _declare(name, restype, *argtypes):
    function = getattr(_x11, name)
    function.restype = restype
    function.argtypes = list(argtypes)
    return function


_open = _declare("XOpenDisplay", _Display, ctypes.c_char_p)
_close = _declare("XCloseDisplay", ctypes.c_int, _Display)
_default_root = _declare("XDefaultRootWindow", _Window, _Display)
_query_tree = _declare("XQueryTree", ctypes.c_int, _Display, _Window, ctypes.POINTER(_Window),
                       ctypes.POINTER(_Window), ctypes.POINTER(ctypes.POINTER(_Window)),
                       ctypes.POINTER(ctypes.c_uint))
_attributes = _declare("XGetWindowAttributes", ctypes.c_int, _Display, _Window,
                       ctypes.POINTER(_XWindowAttributes))
_intern_atom = _declare("XInternAtom", _Atom, _Display, ctypes.c_char_p, ctypes.c_int)
_get_property = _declare("XGetWindowProperty", ctypes.c_int, _Display, _Window, _Atom, ctypes.c_long,
                         ctypes.c_long, ctypes.c_int, _Atom, ctypes.POINTER(_Atom), ctypes.POINTER(ctypes.c_int),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte)))
_free = _declare("XFree", ctypes.c_int, ctypes.c_void_p)
_normal_hints = _declare("XGetWMNormalHints", ctypes.c_int, _Display, _Window, ctypes.POINTER(_XSizeHints),
                         ctypes.POINTER(ctypes.c_long))
_get_image = _declare("XGetImage", ctypes.POINTER(_XImage), _Display, _Window, ctypes.c_int, ctypes.c_int,
                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int)
_destroy_image = _declare("XDestroyImage", ctypes.c_int, ctypes.POINTER(_XImage))
_create_window = _declare("XCreateWindow", _Window, _Display, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                          ctypes.c_ulong, ctypes.POINTER(_XSetWindowAttributes))
_map_raised = _declare("XMapRaised", ctypes.c_int, _Display, _Window)
_unmap = _declare("XUnmapWindow", ctypes.c_int, _Display, _Window)
_destroy_window = _declare("XDestroyWindow", ctypes.c_int, _Display, _Window)
_sync = _declare("XSync", ctypes.c_int, _Display, ctypes.c_int)
_create_gc = _declare("XCreateGC", ctypes.c_void_p, _Display, _Window, ctypes.c_ulong, ctypes.c_void_p)
_set_foreground = _declare("XSetForeground", ctypes.c_int, _Display, ctypes.c_void_p, ctypes.c_ulong)
_fill_rectangle = _declare("XFillRectangle", ctypes.c_int, _Display, _Window, ctypes.c_void_p, ctypes.c_int,
                           ctypes.c_int, ctypes.c_uint, ctypes.c_uint)
_free_gc = _declare("XFreeGC", ctypes.c_int, _Display, ctypes.c_void_p)
_translate = _declare("XTranslateCoordinates", ctypes.c_int, _Display, _Window, _Window, ctypes.c_int,
                      ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                      ctypes.POINTER(_Window))


# Windows come and go while they are looked at (a menu closes between listing and reading it): an X error
# here means "no such window any more", never a reason for Xlib's default handler to end the process.
_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, _Display, ctypes.c_void_p)
_ignore_errors = _ErrorHandler(lambda display, event: 0)
_declare("XSetErrorHandler", ctypes.c_void_p, _ErrorHandler)(_ignore_errors)


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def united(self, other):
        x, y = min(self.x, other.x), min(self.y, other.y)
        return Rect(x, y, max(self.right, other.right) - x, max(self.bottom, other.bottom) - y)

    def intersected(self, other):
        x, y = max(self.x, other.x), max(self.y, other.y)
        return Rect(x, y, max(0, min(self.right, other.right) - x), max(0, min(self.bottom, other.bottom) - y))

    def box(self):
        """As PIL takes a region: left, top, right, bottom."""
        return (self.x, self.y, self.right, self.bottom)


@dataclass(frozen=True)
class TopLevel:
    window: int
    rect: Rect   # on the screen


class XServer:
    """One connection to the display."""

    def __init__(self, display):
        self._display = _open(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open the X display {display}")
        self._root = _default_root(self._display)
        self._pid_atom = _intern_atom(self._display, b"_NET_WM_PID", 0)
        self.screen = self._geometry(self._root)

    def close(self):
        _close(self._display)

    def _geometry(self, window):
        attributes = _XWindowAttributes()
        if not _attributes(self._display, window, ctypes.byref(attributes)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), _Window()
        _translate(self._display, window, self._root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return Rect(x.value, y.value, attributes.width, attributes.height), attributes.map_state

    def _pid_of(self, window):
        kind, fmt = _Atom(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if _get_property(self._display, window, self._pid_atom, 0, 1, 0, _XA_CARDINAL, ctypes.byref(kind),
                         ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0:
            return None
        try:
            if count.value != 1 or fmt.value != 32:
                return None
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        finally:
            if data:
                _free(data)

    def top_levels(self, pid):
        """The shown top-level windows of a process, bottom to top, as the root window stacks them."""
        root, parent = _Window(), _Window()
        children, count = ctypes.POINTER(_Window)(), ctypes.c_uint()
        if not _query_tree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                           ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            _free(children)
        shown = []
        for window in windows:
            if self._pid_of(window) != pid:
                continue
            geometry = self._geometry(window)
            if geometry and geometry[1] == _IS_VIEWABLE:
                shown.append(TopLevel(window, geometry[0]))
        return shown

    def minimum_size(self, window):
        """The smallest size the window asks a window manager to keep it at (WM_NORMAL_HINTS), or None."""
        hints, supplied = _XSizeHints(), ctypes.c_long()
        if not _normal_hints(self._display, window, ctypes.byref(hints), ctypes.byref(supplied)):
            return None
        if not hints.flags & _P_MIN_SIZE:
            return None
        return (hints.min_width, hints.min_height)

    def grab(self, rect=None):
        """The screen (or a part of it) as the X server shows it now."""
        rect = rect or self.screen[0]
        image = _get_image(self._display, self._root, rect.x, rect.y, rect.width, rect.height, _ALL_PLANES.value,
                           _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            contents = image.contents
            raw = ctypes.string_at(contents.data, contents.bytes_per_line * contents.height)
            return Image.frombuffer("RGB", (contents.width, contents.height), raw, "raw", "BGRX",
                                    contents.bytes_per_line, 1).copy()
        finally:
            _destroy_image(image)

    def expose_everything(self):
        """Maps an override-redirect window over the whole screen and takes it away again: every window under
        it gets an Expose for all of its visible area, as when a covering window closes."""
        attributes = _XSetWindowAttributes()
        attributes.override_redirect = 1
        attributes.background_pixel = 0
        rect = self.screen[0]
        cover = _create_window(self._display, self._root, rect.x, rect.y, rect.width, rect.height, 0,
                               _COPY_FROM_PARENT, _INPUT_OUTPUT, None, _CW_OVERRIDE_REDIRECT | _CW_BACK_PIXEL,
                               ctypes.byref(attributes))
        _map_raised(self._display, cover)
        _sync(self._display, 0)
        time.sleep(0.05)
        _unmap(self._display, cover)
        _destroy_window(self._display, cover)
        _sync(self._display, 0)

    def scribble(self, window, rect, rgb=0xFF00FF):
        """Paints a rectangle straight into a window, behind its program's back: pixels it did not draw, as a
        stale backing store leaves them."""
        gc = _create_gc(self._display, window, 0, None)
        _set_foreground(self._display, gc, rgb)
        _fill_rectangle(self._display, window, gc, rect.x, rect.y, rect.width, rect.height)
        _free_gc(self._display, gc)
        _sync(self._display, 0)
