"""Helpers for end-to-end tests: the real executable in a private X session (see xsession.sh),
driven with xdotool and observed through window geometry, the store file and screenshots."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

EXE = os.environ.get("TRUNDLINGS_EXE", "")

WELCOMED = {"welcomeDone": "1"}
# Pets that stay on the floor and keep to themselves, so a test sees only what it causes.
QUIET = {"activity": "calm", "chatter": "off", "speed": 0.3,
         "abilities": {"climb": False, "split": False, "follow": False}}


def with_settings(settings, **extra):
    """A first store: welcome done, these settings, and any other keys given."""
    store = dict(WELCOMED, settings=json.dumps(settings))
    store.update(extra)
    return store


def sh(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def search(*args):
    """The ids of the windows `xdotool search` finds with these arguments. A search dies with
    BadWindow when a window goes away while it reads it (wine, menus and clients make and drop
    windows all the time), and then prints nothing: it is run again, so that an empty answer
    means no such window."""
    for _ in range(20):
        r = subprocess.run(("xdotool", "search") + args, capture_output=True, text=True)
        if "BadWindow" not in r.stderr:
            break
    return r.stdout.split()


def wait_for(pred, timeout=10.0, step=0.05, what="condition"):
    end = time.monotonic() + timeout
    last = None
    while time.monotonic() < end:
        last = pred()
        if last:
            return last
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what} (last: {last!r})")


class App:
    """One run of the program with its own per-user data folder."""

    def __init__(self, store=None, data_dir=None):
        self.data_home = data_dir or tempfile.mkdtemp(prefix="trundle-e2e-")
        self.dir = os.path.join(self.data_home, "app.trundle.trundlings")
        os.makedirs(self.dir, exist_ok=True)
        if store is not None:
            with open(os.path.join(self.dir, "store.json"), "w") as f:
                json.dump(store, f)
        # A private runtime folder keeps this run's single-instance socket apart from any other.
        runtime = os.path.join(self.data_home, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(os.environ, XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=os.path.join(self.data_home, "config"),
                   XDG_RUNTIME_DIR=runtime)
        self.env = env
        self.proc = subprocess.Popen([EXE], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_again(self, timeout=30):
        """A second start of the program for the same user; returns its exit status."""
        return subprocess.run([EXE], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode

    def store(self):
        try:
            with open(os.path.join(self.dir, "store.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def log(self):
        try:
            with open(os.path.join(self.dir, "trundlings.log"), encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    def pets(self):
        """Visible pet windows as {id: (x, y, w, h)}."""
        out = {}
        for wid in search("--onlyvisible", "--name", "^Trundle$"):
            g = geometry(wid)
            if g:
                out[wid] = g
        return out

    def stop(self, keep=False):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if not keep:
            shutil.rmtree(self.data_home, ignore_errors=True)


def geometry(wid):
    out = sh("xdotool", "getwindowgeometry", "--shell", str(wid), check=False)
    vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
    if "X" not in vals:
        return None
    return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


def work_area():
    """The root window's work area as (left, top, right, bottom)."""
    out = sh("xprop", "-root", "_NET_WORKAREA").split("=")[-1].replace(",", " ").split()
    x, y, w, h = (int(v) for v in out[:4])
    return x, y, x + w, y + h


def active_window():
    return sh("xdotool", "getactivewindow", check=False).strip()


def stacked_above(upper, lower):
    """Whether window `upper` lies above `lower` in the X server's own stacking (see stacking)."""
    order = stacking()
    return order.index(top_level(upper)) > order.index(top_level(lower))


def window_under_pointer():
    """The top-level window that takes the pointer where it is (input shapes respected)."""
    out = sh("xdotool", "getmouselocation", "--shell")
    return int(dict(line.split("=", 1) for line in out.split())["WINDOW"])


def screen_size():
    w, h = sh("xdotool", "getdisplaygeometry").split()
    return int(w), int(h)


def screenshot(name):
    folder = os.environ.get("TRUNDLE_SHOTS", tempfile.gettempdir())
    path = os.path.join(folder, name)
    sh("import", "-window", "root", path)
    return path


def pixel(path, x, y):
    """RGB of one pixel of a screenshot."""
    out = sh("convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:")
    return tuple(int(v) for v in out.split(","))


def sprite_box(g):
    """The sprite square of a pet window (dpr 1). Without a bubble only the sprite's square
    exists natively; with one, the whole window does: PAD_X on both sides, PAD_TOP above."""
    x, y, w, h = g
    if w == h:
        return x, y, w
    return x + 90, y + 78, w - 180


def client_window(title, x, y, w, h):
    """An xlogo window placed and sized with wmctrl; returns (process, window id)."""
    p = subprocess.Popen(["xlogo", "-name", title, "-geometry", f"{w}x{h}+{x}+{y}"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = wait_for(lambda: search("--onlyvisible", "--name", f"^{title}$"),
                   what=f"window {title}")[0]
    return p, wid


def visible_window(title):
    """Geometry (x, y, w, h) of the first visible window with exactly this title, or None."""
    for wid in search("--onlyvisible", "--name", f"^{title}$"):
        g = geometry(wid)
        if g:
            return g
    return None


def key(combo):
    """Presses a key combination (xdotool syntax, e.g. ctrl+alt+p) wherever the focus is."""
    sh("xdotool", "key", "--clearmodifiers", combo)


def click_at(x, y, button=1, hover=0.3):
    """Moves the pointer to a screen point, lets it rest a moment, then clicks a button there."""
    sh("xdotool", "mousemove", str(x), str(y))
    time.sleep(hover)
    sh("xdotool", "click", str(button))


def crop(path, x, y, w, h, name):
    """Cuts a rectangle out of a screenshot into a new PNG beside it; returns its path."""
    out = os.path.join(os.path.dirname(path), name)
    sh("convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", out)
    return out


def frame_top(wid):
    """Top of a client's visible frame: its absolute top (xwininfo) less the title bar."""
    info = sh("xwininfo", "-id", str(wid))
    top = int(info.split("Absolute upper-left Y:")[1].split()[0])
    extents = sh("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS").split("=")[-1].split(",")
    return top - int(extents[2]) if len(extents) == 4 else top


_ROOT = None


def root_id():
    global _ROOT
    if _ROOT is None:
        _ROOT = int(sh("xwininfo", "-root").split("Window id:")[1].split()[0], 16)
    return _ROOT


def stacking():
    """The root's children as the server stacks them, bottom first."""
    out = sh("xwininfo", "-root", "-children")
    ids = [int(line.split()[0], 16) for line in out.split("children:")[1].splitlines()
           if line.strip().startswith("0x")]
    # xwininfo lists the topmost child first.
    return list(reversed(ids))


def top_level(wid):
    """The child of the root that holds a window: the window manager's frame, or the window."""
    wid = int(wid)
    for _ in range(8):
        parent = int(sh("xwininfo", "-children", "-id", str(wid)).split("Parent window id:")[1].split()[0], 16)
        if parent == root_id():
            return wid
        wid = parent
    raise AssertionError(f"no top-level window above {wid}")


def screen_saver_on():
    """Whether the X server's own screen saver is on (MIT-SCREEN-SAVER), read through libXss."""
    import ctypes

    class Info(ctypes.Structure):
        _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                    ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong), ("event_mask", ctypes.c_ulong)]

    x11, xss = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXss.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Info)]
    display = x11.XOpenDisplay(None)
    if not display:
        raise AssertionError("no X display")
    info = Info()
    ok = xss.XScreenSaverQueryInfo(display, x11.XDefaultRootWindow(display), ctypes.byref(info))
    x11.XCloseDisplay(display)
    if not ok:
        raise AssertionError("no MIT-SCREEN-SAVER on this display")
    return info.state == 1  # ScreenSaverOn
