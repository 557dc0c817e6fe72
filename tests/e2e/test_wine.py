"""The Windows program under wine, in a private X session (xsession.sh): a first start opens the
welcome panel and shows a pet that walks, the store lands in %APPDATA%, a second start hands over
and leaves, and the autostart entry is written. The deployed folder is TRUNDLINGS_DEPLOY, wine's
loader WINE. What wine cannot do here is left out (see the README's Windows section)."""
import os
import shutil
import subprocess
import sys
import time
import unittest

from e2e import geometry, screenshot, search, sh, wait_for, work_area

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
        server = os.path.join(os.path.dirname(os.path.realpath(WINE)), "wineserver")
        subprocess.run([server, "-k"], env=self.env, capture_output=True)
        subprocess.run([server, "-w"], env=self.env, capture_output=True, timeout=60)


def pet_windows():
    out = {}
    for wid in search("--onlyvisible", "--name", "^Trundle$"):
        g = geometry(wid)
        if g and g[2] > 1:
            out[wid] = g
    return out


def panel_windows():
    return search("--onlyvisible", "--name", "^Trundlings$")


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

        # A first start opens the panel on its welcome page. It is closed before the shots: on a
        # loaded machine it maps late and could land under the pet's first place between them.
        wait_for(lambda: panel_windows(), timeout=120, step=0.2, what="the panel on the first start")
        sh("wmctrl", "-F", "-c", "Trundlings")
        wait_for(lambda: not panel_windows(), timeout=30, step=0.2, what="the panel to close")
        self.assertIsNone(first.poll(), "closing the panel ended the program")

        # On the floor: the window's bottom is the work area's bottom.
        bottom = work_area()[3]
        self.assertEqual(g[1] + g[3], bottom, g)

        # It walks: the sprite's painted columns on the screen (read from shots of its window's
        # rectangle) take at least three places.
        spans, shots = set(), []
        end = time.monotonic() + 90
        while time.monotonic() < end and len(spans) < 3:
            g = pet_windows().get(wid)
            self.assertIsNotNone(g, "the pet window went away")
            shot = screenshot(f"wine_walk_{len(shots) % 2}.png")
            rows = rgb_rows(shot, *g)
            cols = [c for c in range(g[2]) if any(row[c] != rows[0][0] for row in rows)]
            if not cols:  # mapped, not painted yet
                time.sleep(0.2)
                continue
            spans.add((g[0] + cols[0], g[0] + cols[-1]))
            shots.append((shot, g, rows[0][0]))
            time.sleep(0.5)
        self.assertGreaterEqual(len(spans), 3, f"the sprite did not move: {spans}")

        # Per-pixel alpha: the corner of the window at its first place showed what is seen there
        # now that the window has moved on (its corner is transparent in every frame).
        _, first_g, corner = shots[0]
        wait_for(lambda: not (pet_windows()[wid][0] <= first_g[0] < sum(pet_windows()[wid][0:3:2])),
                 timeout=90, step=0.2, what="the pet to walk off its first place")
        now = screenshot("wine_pet_on_floor.png")
        self.assertEqual(corner, rgb_rows(now, first_g[0], first_g[1], 1, 1)[0][0],
                         "the pet window's transparent corner hides what is under it")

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
