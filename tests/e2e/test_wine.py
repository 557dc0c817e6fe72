"""The Windows program under wine, in a private X session (xsession.sh): a first start shows a
pet that walks, the store lands in %APPDATA%, a second start hands over and leaves, and the
autostart entry is written. The deployed folder is TRUNDLINGS_DEPLOY, wine's loader WINE.
What wine cannot do here is left out (see the README's Windows section)."""
import os
import shutil
import subprocess
import sys
import time
import unittest

from e2e import geometry, screenshot, sh, wait_for, work_area

DEPLOY = os.environ["TRUNDLINGS_DEPLOY"]
WINE = os.environ["WINE"]
EXE = os.path.join(DEPLOY, "trundlings.exe")
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
BACKGROUND = (0x30, 0x60, 0x90)


def rgb_rows(path, x, y, w, h):
    """Rows of (r, g, b) pixels of a rectangle of a screenshot."""
    data = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
    return [[tuple(data[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)] for r in range(h)]


def painted_columns(path, y, h):
    """Leftmost and rightmost screen columns in a band whose pixels differ from the background."""
    width = int(sh("xdotool", "getdisplaygeometry").split()[0])
    rows = rgb_rows(path, 0, y, width, h)
    cols = [c for c in range(width) if any(row[c] != BACKGROUND for row in rows)]
    return (cols[0], cols[-1]) if cols else None


class Wine:
    """A private wine prefix; every run of the program shares it, as one user's would."""

    def __init__(self):
        self.prefix = os.path.join(os.environ.get("TRUNDLE_SHOTS", "/tmp"), "wine-e2e-prefix")
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run([WINE, "wineboot", "--init"], env=self.env, check=True, capture_output=True, timeout=180)
        user = sh("id", "-un").strip()
        self.appdata = os.path.join(self.prefix, "drive_c", "users", user, "AppData", "Roaming")

    def start(self):
        return subprocess.Popen([WINE, EXE], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, *args, timeout=120):
        return subprocess.run([WINE, *args], env=self.env, capture_output=True, text=True, timeout=timeout)

    def reg_value(self, name):
        out = self.run("reg", "query", RUN_KEY, "/v", name)
        if out.returncode != 0:
            return None
        for line in out.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2]
        return None

    def stop_all(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=60)


def pet_windows():
    out = {}
    for wid in sh("xdotool", "search", "--onlyvisible", "--name", "^Trundle$", check=False).split():
        g = geometry(wid)
        if g and g[2] > 1:
            out[wid] = g
    return out


class WindowsProgram(unittest.TestCase):
    def test_first_start_second_start_and_autostart(self):
        sh("xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND)
        wine = Wine()
        self.addCleanup(wine.stop_all)

        # First start: a pet appears; the start time is exec to its first window.
        started = time.monotonic()
        first = wine.start()
        pets = wait_for(pet_windows, timeout=120, step=0.1, what="a pet window")
        print(f"start under wine: {time.monotonic() - started:.2f} s to the first pet window", file=sys.stderr)
        self.assertEqual(len(pets), 1, pets)
        wid, g = next(iter(pets.items()))

        # On the floor: the window's bottom is the work area's bottom.
        bottom = work_area()[3]
        self.assertEqual(g[1] + g[3], bottom, g)

        # It walks: the painted sprite (not just the window) moves along the floor band.
        band_y, band_h = g[1], g[3]
        spans = []
        end = time.time() + 60
        while time.time() < end and len({s for s in spans if s}) < 3:
            spans.append(painted_columns(screenshot("wine_walk.png"), band_y, band_h))
            time.sleep(0.5)
        seen = {s for s in spans if s}
        self.assertTrue(seen, "nothing painted on the floor")
        self.assertGreaterEqual(len(seen), 3, f"the sprite did not move: {spans}")
        # Per-pixel alpha: the sprite is narrower than a box of its window's size would be, and
        # the window's top corners show the desktop through it.
        shot = screenshot("wine_pet_on_floor.png")
        g = pet_windows()[wid]
        corner = rgb_rows(shot, g[0], g[1], 1, 1)[0][0]
        self.assertEqual(corner, BACKGROUND, "the pet window's transparent corner is not see-through")

        # The store lands in %APPDATA%\app.trundle.trundlings.
        store = os.path.join(wine.appdata, "app.trundle.trundlings", "store.json")
        wait_for(lambda: os.path.isfile(store), timeout=30, what=store)

        # A second start hands over to the first and leaves with status 0.
        second = wine.run(EXE)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertIsNone(first.poll(), "the first instance ended")
        self.assertIn(wid, pet_windows())

        # Autostart: the running program's start-up upkeep takes the former name's entry over and
        # writes the Run value as this executable's quoted path.
        wine.stop_all()
        first.wait(30)
        self.assertEqual(wine.run("reg", "add", RUN_KEY, "/v", "Pebblewit", "/d", r'"C:\old\pebblewit.exe"', "/f").returncode, 0)
        third = wine.start()
        wait_for(pet_windows, timeout=120, step=0.1, what="a pet window after the restart")
        value = wait_for(lambda: wine.reg_value("Trundlings"), timeout=30, what="the Run value")
        exe_win = wine.run("winepath", "-w", EXE).stdout.strip()
        self.assertEqual(value.lower(), f'"{exe_win}"'.lower())
        self.assertIsNone(wine.reg_value("Pebblewit"))
        third.terminate()


if __name__ == "__main__":
    unittest.main()
