#!/usr/bin/env python3
# Splits the X server's screen (DISPLAY) into monitors, as a desk with more
# than one monitor has:  testing/monitors.py WxH+X+Y [WxH+X+Y ...]
# The first is the primary monitor and takes the screen's output. They stay
# after this program ends (its resources are kept), until the server ends.
import ctypes
import re
import sys

x11 = ctypes.CDLL("libX11.so.6")
randr = ctypes.CDLL("libXrandr.so.2")


class MonitorInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("mwidth", ctypes.c_int), ("mheight", ctypes.c_int),
                ("outputs", ctypes.POINTER(ctypes.c_ulong))]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSetCloseDownMode.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
randr.XRRGetMonitors.restype = ctypes.POINTER(MonitorInfo)
randr.XRRGetMonitors.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
randr.XRRAllocateMonitor.restype = ctypes.POINTER(MonitorInfo)
randr.XRRAllocateMonitor.argtypes = [ctypes.c_void_p, ctypes.c_int]
randr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(MonitorInfo)]

RETAIN_PERMANENT = 1
places = []
for arg in sys.argv[1:]:
    m = re.fullmatch(r"(\d{1,5})x(\d{1,5})\+(\d{1,5})\+(\d{1,5})", arg)
    if not m:
        sys.exit("not a monitor (WxH+X+Y): " + arg)
    places.append([int(v) for v in m.groups()])
if not places:
    sys.exit("usage: monitors.py WxH+X+Y [WxH+X+Y ...]")
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X server")
root = x11.XDefaultRootWindow(display)
count = ctypes.c_int(0)
existing = randr.XRRGetMonitors(display, root, 0, ctypes.byref(count))
if count.value < 1 or existing[0].noutput < 1:
    sys.exit("the server has no monitor with an output")
output = existing[0].outputs[0]
x11.XSetCloseDownMode(display, RETAIN_PERMANENT)
for n, (w, h, x, y) in enumerate(places):
    monitor = randr.XRRAllocateMonitor(display, 1 if n == 0 else 0).contents
    if n == 0:
        monitor.outputs[0] = output
    monitor.name = x11.XInternAtom(display, ("MONITOR-%d" % n).encode(), 0)
    monitor.primary = 1 if n == 0 else 0
    monitor.x, monitor.y, monitor.width, monitor.height = x, y, w, h
    monitor.mwidth, monitor.mheight = w * 254 // 960, h * 254 // 960
    randr.XRRSetMonitor(display, root, ctypes.byref(monitor))
x11.XSync(display, 0)
made = randr.XRRGetMonitors(display, root, 0, ctypes.byref(count))
if count.value != len(places):
    sys.exit("the server shows %d monitors, not %d" % (count.value, len(places)))
x11.XCloseDisplay(display)
