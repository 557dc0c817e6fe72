"""The real program on a real X session, in the situations that once went wrong: a pet split in
two from its menu, the tray menu open while the pets are hidden, a pet carried when the hide
hotkey is pressed, the application's icon on its windows, and a locale that names no
language."""
import os
import re
import subprocess
import time
import unittest

from e2e import App, click_at, crop, screen_size, screenshot, search, sh, sprite_box, visible_window, wait_for, with_settings

MENU = "Trundlings menu"
# Calm pets on the floor that may split (only when asked: the behaviour has no weight).
SPLITTABLE = {"activity": "calm", "chatter": "off",
              "abilities": {"climb": False, "split": True, "follow": False}}
STILL = {"activity": "calm", "chatter": "off", "speed": 0.3,
         "abilities": {"climb": False, "split": False, "follow": False}}


def colour_counts(path):
    """{"#rrggbb": number of pixels} of an image."""
    counts = {}
    for line in sh("convert", path, "-format", "%c", "histogram:info:-").splitlines():
        n, _, rest = line.strip().partition(":")
        colour = next((w for w in rest.split() if w.startswith("#")), None)
        if colour and n.strip().isdigit():
            counts[colour[:7].lower()] = counts.get(colour[:7].lower(), 0) + int(n)
    return counts


def mapped_windows():
    """Ids of every viewable top-level window (override-redirect popups included)."""
    out = set()
    for line in sh("xwininfo", "-root", "-children").splitlines():
        line = line.strip()
        if line.startswith("0x"):
            wid = line.split()[0]
            if "IsViewable" in sh("xwininfo", "-id", wid, check=False):
                out.add(wid)
    return out


class MishapsTest(unittest.TestCase):
    def setUp(self):
        self.apps = []
        self.procs = []

    def tearDown(self):
        sh("xdotool", "mouseup", "1", check=False)
        for a in self.apps:
            a.stop()
        for p in self.procs:
            p.kill()
            p.wait()

    def start(self, store):
        app = App(store)
        self.apps.append(app)
        return app

    def settle(self, app, wid, still_ms=400, timeout=10):
        end = time.monotonic() + timeout
        last, since = app.pets().get(wid), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            g = app.pets().get(wid)
            if g != last:
                last, since = g, time.monotonic()
            elif time.monotonic() - since >= still_ms / 1000:
                return g
        return last

    def carry(self, app, wid, to_x, to_y):
        """Picks the pet up by its body and lets go slowly at a screen point: a plain drop."""
        x, y, side = sprite_box(self.settle(app, wid))
        fx, fy = x + side // 2, y + side * 3 // 4
        sh("xdotool", "mousemove", str(fx), str(fy))
        time.sleep(0.4)
        sh("xdotool", "mousedown", "1")
        for i in range(1, 11):
            sh("xdotool", "mousemove", str(fx + (to_x - fx) * i // 10), str(fy + (to_y - fy) * i // 10))
            time.sleep(0.03)
        time.sleep(0.4)
        sh("xdotool", "mouseup", "1")

    def steady_menu(self, previous=None):
        """The menu window's geometry once two reads agree (and differ from `previous`)."""
        reads = [visible_window(MENU)]

        def steady():
            time.sleep(0.1)
            reads.append(visible_window(MENU))
            ok = reads[-1] is not None and reads[-1] == reads[-2] and reads[-1] != previous
            return reads[-1] if ok else None

        return wait_for(steady, timeout=5, step=0, what="the menu window to keep still")

    def menu_rows(self, store, environment, name):
        """A crop of the first two rows of a pet's context menu in a run with this store and
        these locale variables (None removes one)."""
        saved = {k: os.environ.get(k) for k in environment}
        for k, v in environment.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
        try:
            app = self.start(store)
        finally:
            for k, v in saved.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
        wid = wait_for(lambda: next(iter(app.pets()), None), what="the pet window")
        sh("xdotool", "key", "ctrl+alt+p")  # a paused pet keeps still under the pointer
        x, y, side = sprite_box(self.settle(app, wid))
        click_at(x + side // 2, y + side * 3 // 4, button=3)
        menu = self.steady_menu()
        row = (menu[3] - 2 * 9 - 2 * 5) / 5
        path = crop(screenshot(name + ".png"), menu[0] + 5, menu[1] + 5, menu[2] - 10, int(2 * row),
                    name + "-rows.png")
        sh("xdotool", "key", "Escape")
        app.stop()
        self.apps.remove(app)
        return path

    def test_a_split_copy_appears_beside_the_original_and_walks_away(self):
        app = self.start(with_settings(SPLITTABLE, pets='["bramble"]', lang="es"))
        wid = wait_for(lambda: next(iter(app.pets()), None), what="the pet window")
        # Carried to the middle first, so neither pet meets a screen edge while walking away.
        width, height = screen_size()
        self.carry(app, wid, width // 2, height // 2)
        x, y, side = sprite_box(self.settle(app, wid, still_ms=200))
        click_at(x + side // 2, y + side * 3 // 4, button=3)
        menu = self.steady_menu()
        # Otro igual, Quitar este, a rule, Dejar solo este, Quitar todos, a rule, Comportamientos:
        # five rows, two rules of 9 px, 5 px of frame and padding at each end.
        row = (menu[3] - 2 * 9 - 2 * 5) / 5
        click_at(menu[0] + menu[2] // 2, round(menu[1] + 5 + 2 * 9 + row * 4.5))
        opened = self.steady_menu(previous=menu)
        self.assertGreater(opened[3], menu[3] + row * 5, ("the behaviours opened", menu, opened))
        crop(screenshot("split-menu.png"), *opened, "split-menu-crop.png")
        # "Dividirse en dos" is the character's last behaviour: the menu's last row.
        click_at(opened[0] + opened[2] // 2, round(opened[1] + opened[3] - 5 - row / 2))
        # The splitting pet stands still until the copy comes: that is where the copy starts.
        split_at = [sprite_box(app.pets()[wid])[0]]
        wait_for(lambda: visible_window(MENU) is None, what="the menu to close")

        def two():
            pets = app.pets()
            if len(pets) == 1 and wid in pets:
                split_at.append(sprite_box(pets[wid])[0])
            return pets if len(pets) == 2 else None

        pets = wait_for(two, timeout=15, step=0.02, what="the copy's window")
        copy = next(w for w in pets if w != wid)
        first_copy, first_orig = sprite_box(pets[copy])[0], sprite_box(pets[wid])[0]
        # Both walk off at 48 px/s, opposite ways, from where the original stood; the copy's
        # window takes a moment to come, so allow for a second or two of walking.
        self.assertLess(abs(first_copy - split_at[-1]), 130,
                        ("the copy starts where the original split", split_at[-1], pets))
        self.assertLess(abs(first_orig - split_at[-1]), 130, ("the original walked on", split_at[-1], pets))
        # Each walks its 1.5 s away from the other (48 px/s): about 140 px apart by then.
        samples = []
        end = time.monotonic() + 2.0
        while time.monotonic() < end:
            now = app.pets()
            if copy in now and wid in now:
                samples.append((sprite_box(now[copy])[0], sprite_box(now[wid])[0]))
        screenshot("split-apart.png")
        self.assertTrue(samples)
        away = 1 if first_copy >= first_orig else -1
        self.assertGreater(max(away * (c - first_copy) for c, _ in samples), 30, ("the copy walks off", samples))
        self.assertGreater(max(abs(c - o) for c, o in samples), abs(first_copy - first_orig) + 60,
                           ("the two walk apart", samples))
        # The copy is temporary: the stored roster still names one pet.
        self.assertEqual(app.store().get("pets"), '["bramble"]')

    def test_the_tray_menu_stays_open_while_the_pets_are_hidden(self):
        tray = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                 "--height", "24"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(tray)
        panel = wait_for(lambda: search("--onlyvisible", "--class", "trayer"),
                         what="the tray")[0]
        app = self.start(with_settings(STILL, pets='["bramble"]'))
        wait_for(lambda: len(app.pets()) == 1, what="the pet window")

        def icon():
            # The icon is embedded once the tray has grown around it.
            out = sh("xdotool", "getwindowgeometry", "--shell", panel, check=False)
            vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
            return (int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])) \
                if "X" in vals and int(vals.get("WIDTH", "0")) >= 16 else None

        tx, ty, tw, th = wait_for(icon, what="the tray icon")
        time.sleep(0.5)  # the hotkeys are registered during start-up
        sh("xdotool", "key", "ctrl+alt+h")
        wait_for(lambda: len(app.pets()) == 0, what="the pets to hide")
        before = mapped_windows()
        click_at(tx + tw // 2, ty + th // 2, button=3)
        menu_ids = wait_for(lambda: mapped_windows() - before, what="the tray menu")
        self.assertEqual(len(menu_ids), 1, menu_ids)
        menu_id = next(iter(menu_ids))
        geometry = sh("xdotool", "getwindowgeometry", "--shell", menu_id)
        vals = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        mx, my, mw, mh = (int(vals[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        self.assertGreater(mh, 60, "a menu of several items")
        # Over 5 s the hiding poll re-sends the settings three times; the menu stays open.
        end = time.monotonic() + 5
        while time.monotonic() < end:
            self.assertIn(menu_id, mapped_windows(), "the tray menu closed by itself")
            time.sleep(0.25)
        shot = crop(screenshot("tray-menu-hidden.png"), mx, my, mw, mh, "tray-menu-hidden-crop.png")
        colours = colour_counts(shot)
        main = max(colours.values())
        self.assertGreater(main, mw * mh // 2, ("a plain menu background", colours))
        self.assertGreater(len(colours), 3, ("item texts drawn on it", len(colours)))
        sh("xdotool", "key", "Escape")
        wait_for(lambda: menu_id not in mapped_windows(), what="Escape to close the menu")
        self.assertEqual(app.pets(), {}, "the pets are still hidden")

    def test_the_hide_hotkey_while_a_pet_is_carried_drops_it(self):
        app = self.start(with_settings(STILL, pets='["bramble"]'))
        wid = wait_for(lambda: next(iter(app.pets()), None), what="the pet window")
        time.sleep(0.5)  # the hotkeys are registered during start-up
        _, height = screen_size()
        x, y, side = sprite_box(self.settle(app, wid))
        fx, fy = x + side // 2, y + side * 3 // 4
        sh("xdotool", "mousemove", str(fx), str(fy))
        time.sleep(0.3)
        sh("xdotool", "mousedown", "1")
        for i in range(1, 11):
            sh("xdotool", "mousemove", str(fx), str(fy - 30 * i))
            time.sleep(0.03)
        carried = wait_for(lambda: (lambda g: g if g and g[1] + g[3] < height - 250 else None)(app.pets().get(wid)),
                           what="the pet carried up")
        sh("xdotool", "key", "ctrl+alt+h")
        wait_for(lambda: wid not in app.pets(), what="the pet to hide")
        sh("xdotool", "mouseup", "1")
        sh("xdotool", "mousemove", "20", "20")
        time.sleep(0.5)
        sh("xdotool", "key", "ctrl+alt+h")
        wait_for(lambda: wid in app.pets(), what="the pet to show again")
        landed = wait_for(lambda: (lambda g: g if g and g[1] + g[3] == height else None)(app.pets().get(wid)),
                          timeout=5, what="the pet on the floor")
        screenshot("carried-then-hidden.png")
        self.assertLess(carried[1], landed[1], (carried, landed))
        # It stays there.
        time.sleep(1)
        g = app.pets()[wid]
        self.assertEqual(g[1] + g[3], height, g)

    def test_windows_carry_the_application_icon(self):
        app = self.start({})  # first start: the panel opens with its welcome
        panel = wait_for(lambda: search("--onlyvisible", "--name", "^Trundlings$"), what="the panel window")[0]
        pet = wait_for(lambda: next(iter(app.pets()), None), what="the pet window")

        def icon_size(wid):
            out = sh("xprop", "-id", str(wid), "_NET_WM_ICON", check=False)
            found = re.search(r"Icon \((\d+) x (\d+)\)", out)
            return (int(found.group(1)), int(found.group(2))) if found else None

        for wid in (panel, pet):
            size = wait_for(lambda: icon_size(wid), timeout=5, what=f"an icon on window {wid}")
            self.assertGreaterEqual(min(size), 16, size)

    def test_a_c_locale_names_no_language_and_the_menu_speaks_spanish(self):
        clear = {"LC_ALL": None, "LC_MESSAGES": None, "LANGUAGE": None}
        spanish = self.menu_rows(with_settings(STILL, pets='["bramble"]', lang="es"),
                                 dict(clear, LANG="en_US.UTF-8"), "menu-es")
        english = self.menu_rows(with_settings(STILL, pets='["bramble"]', lang="en"),
                                 dict(clear, LANG="en_US.UTF-8"), "menu-en")
        c_locale = self.menu_rows(with_settings(STILL, pets='["bramble"]'),
                                  dict(clear, LANG="C.UTF-8"), "menu-c")

        def same(a, b):
            r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
            return r.stderr.strip() == "0"

        self.assertFalse(same(spanish, english), "the two languages look different")
        self.assertTrue(same(c_locale, spanish), "LANG=C.UTF-8 gives the Spanish texts")


if __name__ == "__main__":
    unittest.main(verbosity=2)
