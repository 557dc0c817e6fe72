"""The real program on a real X session: the pause and hide hotkeys, and a pet's context menu
in the shared menu window (placement at the pointer, removing a pet, the theme's look)."""
import json
import time
import unittest

from e2e import (QUIET, App, click_at, crop, key, pixel, screen_size, screenshot, sh, sprite_box, visible_window,
                 wait_for, with_settings)

MENU = "Trundlings menu"
PANEL = "Trundlings"
# Pets that walk a lot but stay on the floor and keep to themselves.
LIVELY = {"activity": "playful", "chatter": "off", "speed": 2,
          "abilities": {"climb": False, "split": False, "follow": False}}


def hex_rgb(value):
    return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))


def colour_counts(path):
    """{"#rrggbb": number of pixels} of an image."""
    counts = {}
    for line in sh("convert", path, "-format", "%c", "histogram:info:-").splitlines():
        n, _, rest = line.strip().partition(":")
        colour = next((w for w in rest.split() if w.startswith("#")), None)
        if colour and n.strip().isdigit():
            counts[colour[:7].lower()] = counts.get(colour[:7].lower(), 0) + int(n)
    return counts


class ControllerTest(unittest.TestCase):
    def setUp(self):
        self.apps = []

    def tearDown(self):
        sh("xdotool", "mouseup", "1", check=False)
        for a in self.apps:
            a.stop()

    def start(self, store):
        app = App(store)
        self.apps.append(app)
        return app

    def pets(self, app, n):
        pets = wait_for(lambda: (lambda p: p if len(p) == n else None)(app.pets()),
                        what=f"{n} pet windows")
        # The hotkeys are registered while the controller starts; give it a moment.
        time.sleep(0.5)
        return pets

    def frames(self, app, seconds):
        """The pet windows' geometries sampled over a span of time."""
        samples = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            samples.append(app.pets())
            time.sleep(0.05)
        return samples

    def moved(self, samples):
        return any(s != samples[0] for s in samples[1:])

    def settle(self, app, still_ms=400, timeout=20):
        """Waits until no pet window moves for a moment; returns the geometries. Fails when
        they never keep still: the test must not go on from pets still on their way."""
        end = time.monotonic() + timeout
        last, since = app.pets(), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = app.pets()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= still_ms / 1000:
                return now
        self.fail(f"the pets never settled: they still moved {timeout} s later (last geometries {last})")

    def open_menu(self, app, g):
        """Right-clicks the lower middle of a pet's sprite; returns (pointer, menu geometry)."""
        x, y, side = sprite_box(g)
        pointer = (x + side // 2, y + side * 3 // 4)
        click_at(*pointer, button=3)
        wait_for(lambda: visible_window(MENU), what="the menu window")
        # The window is sized and moved before it shows; wait until two reads agree.
        reads = [visible_window(MENU)]

        def steady():
            time.sleep(0.1)
            reads.append(visible_window(MENU))
            return reads[-1] if reads[-1] == reads[-2] else None

        menu = wait_for(steady, timeout=3, step=0, what="the menu window to keep still")
        return pointer, menu

    def assertNear(self, got, want, msg=None, tolerance=2):
        got, want = (got, want) if isinstance(got, tuple) else ((got,), (want,))
        self.assertTrue(all(abs(g - w) <= tolerance for g, w in zip(got, want)), (got, want, msg))

    def drag(self, g, to):
        """Carries a pet by the lower middle of its sprite to a screen point and lets go slowly."""
        x, y, side = sprite_box(g)
        sx, sy = x + side // 2, y + side * 3 // 4
        sh("xdotool", "mousemove", str(sx), str(sy))
        time.sleep(0.3)
        sh("xdotool", "mousedown", "1")
        for i in range(1, 11):
            sh("xdotool", "mousemove", str(sx + (to[0] - sx) * i // 10), str(sy + (to[1] - sy) * i // 10))
            time.sleep(0.03)
        time.sleep(0.4)
        sh("xdotool", "mouseup", "1")

    def expected_corner(self, pointer, menu):
        """Where the menu's top-left corner belongs for a pointer: to its right and below
        when it fits, else to its left and/or above, kept inside the screen."""
        width, height = screen_size()
        px, py = pointer
        _, _, w, h = menu
        left = px - w if px + w > width else px
        top = py - h if py + h > height else py
        left = max(0, min(left, max(0, width - w)))
        top = max(0, min(top, max(0, height - h)))
        return left, top

    def test_pause_hotkey_freezes_every_pet_and_a_second_press_resumes(self):
        app = self.start(with_settings(LIVELY, pets='["bramble","ember"]'))
        self.pets(app, 2)
        wait_for(lambda: self.moved(self.frames(app, 1.5)), timeout=20, step=0,
                 what="the pets to walk before the pause")
        key("ctrl+alt+p")
        time.sleep(0.3)  # the switch reaches every pet window
        frozen = self.frames(app, 1.5)
        self.assertEqual(len(frozen[0]), 2, "both pets stay on screen while paused")
        self.assertFalse(self.moved(frozen), "no pet window moves while paused")
        key("ctrl+alt+p")
        wait_for(lambda: self.moved(self.frames(app, 1.5)), timeout=20, step=0,
                 what="the pets to walk again after the second press")

    def test_hide_hotkey_hides_every_pet_and_a_second_press_shows_them(self):
        app = self.start(with_settings(QUIET, pets='["bramble","ember"]'))
        before = self.pets(app, 2)
        key("ctrl+alt+h")
        wait_for(lambda: len(app.pets()) == 0, what="every pet window to hide")
        # They stay hidden across the next hiding polls.
        time.sleep(1.6)
        self.assertEqual(app.pets(), {}, "still hidden after a hiding poll")
        key("ctrl+alt+h")
        back = wait_for(lambda: (lambda p: p if len(p) == 2 else None)(app.pets()),
                        what="both pet windows to show again")
        self.assertEqual(set(back), set(before), "the same windows come back")
        _, height = screen_size()
        for g in back.values():
            self.assertEqual(g[1] + g[3], height, "back on the floor")

    def test_right_click_opens_the_menu_at_the_pointer_and_remove_this_one_closes_that_pet(self):
        app = self.start(with_settings(QUIET, pets='["bramble","bramble"]', lang="es"))
        self.pets(app, 2)
        # A paused pet stands still and still answers a right click.
        key("ctrl+alt+p")
        pets = self.settle(app)
        self.assertEqual(len(pets), 2)
        # Pick the pet whose sprite point is not covered by the other's sprite.
        (a, ga), (b, gb) = pets.items()
        target, other = (a, b)
        xa, ya, sa = sprite_box(ga)
        xb, yb, sb = sprite_box(gb)
        pa = (xa + sa // 2, ya + sa * 3 // 4)
        if xb <= pa[0] < xb + sb and yb <= pa[1] < yb + sb:
            target, other = b, a
        # On the floor the menu would pass the bottom of the screen: it opens upwards.
        pointer, menu = self.open_menu(app, pets[target])
        # The menu is drawn: the default theme's surface fills most of it, its border frames
        # it, and its lettering is there.
        violet = {"border": "#d8cef3", "surface": "#ffffff", "text": "#241b3d"}

        def drawn():
            cut = crop(screenshot("context-menu.png"), *menu, "context-menu-crop.png")
            counts = colour_counts(cut)
            return counts if max(counts, key=counts.get) == violet["surface"] and \
                counts.get(violet["border"], 0) > menu[2] and counts.get(violet["text"], 0) > 20 else None

        drawn_counts = wait_for(drawn, timeout=5, step=0.2, what="the menu to be drawn in the default theme")
        self.assertGreater(drawn_counts[violet["surface"]], menu[2] * menu[3] // 3, drawn_counts)
        self.assertNear((menu[0], menu[1]), self.expected_corner(pointer, menu), (pointer, menu))
        self.assertNear(menu[1] + menu[3], pointer[1], ("its bottom edge is at the pointer", menu))
        side = menu[0] if abs(menu[0] - pointer[0]) < abs(menu[0] + menu[2] - pointer[0]) else menu[0] + menu[2]
        self.assertNear(side, pointer[0], ("a side is at the pointer", menu))
        sh("xdotool", "key", "Escape")
        wait_for(lambda: visible_window(MENU) is None, what="Escape to hide the menu")
        # Carried to the right end of the floor (a paused pet stays where it lands), the menu
        # opens to the left of the pointer and upwards: its bottom-right corner at the pointer.
        width, _ = screen_size()
        x, y, side = sprite_box(pets[target])
        self.drag(pets[target], (width - 20, y + side * 3 // 4 - 60))
        moved = self.settle(app)[target]
        x, y, side = sprite_box(moved)
        self.assertGreater(x + side, width - 40, ("the pet was carried to the right end", moved))
        pointer, menu = self.open_menu(app, moved)
        self.assertNear((menu[0] + menu[2], menu[1] + menu[3]), pointer, (pointer, menu))
        # Items, top to bottom: Otro igual, Quitar este, a rule, Dejar solo este, Quitar todos,
        # a rule, Comportamientos. Five rows of equal height plus two thin rules and the frame.
        row = (menu[3] - 2 * 9 - 2 * 5) / 5
        self.assertGreater(row, 18, menu)
        click_at(menu[0] + menu[2] // 2, round(menu[1] + 5 + row * 1.5))
        wait_for(lambda: target not in app.pets(), what="the chosen pet's window to close")
        wait_for(lambda: visible_window(MENU) is None, what="the menu to hide")
        wait_for(lambda: json.loads(app.store().get("pets", "[]")) == ["bramble"],
                 what='"pets" to lose one entry')
        self.assertEqual(set(app.pets()), {other}, "the other pet stays")

    def test_a_second_start_opens_the_panel_of_the_running_program(self):
        app = self.start(with_settings(QUIET, pets='["bramble"]'))
        self.pets(app, 1)
        self.assertIsNone(visible_window(PANEL), "no panel shows before the second start")
        self.assertEqual(app.start_again(), 0, "the second start hands over and exits with 0")
        panel = wait_for(lambda: visible_window(PANEL), what="the running program's panel to open")
        self.assertGreater(panel[2] * panel[3], 0)
        self.assertEqual(len(app.pets()), 1, "the second start made no pets of its own")

    def test_menu_wears_the_stored_theme(self):
        # Border colour and width, and the surface just inside the list's padding.
        looks = {
            "pixel": {"border": "#0b0a18", "width": 4, "surface": "#34305c", "text": "#fff1e8"},
            "violet": {"border": "#d8cef3", "width": 1, "surface": "#ffffff", "text": "#241b3d"},
        }
        heights, solid_ink = {}, {}
        for theme, look in looks.items():
            with self.subTest(theme=theme):
                app = self.start(with_settings(QUIET, pets='["bramble"]', lang="es", theme=theme))
                pets = self.pets(app, 1)
                key("ctrl+alt+p")
                pets = self.settle(app)
                _, menu = self.open_menu(app, next(iter(pets.values())))
                x, y, w, h = menu
                mid = y + h // 3
                border, surface = hex_rgb(look["border"]), hex_rgb(look["surface"])
                inner = x + look["width"] + 2

                def painted():
                    path = screenshot(f"menu-{theme}.png")
                    got = [pixel(path, x + i, mid) for i in range(look["width"])]
                    got.append(pixel(path, inner, y + look["width"] + 2))
                    return (path, got) if got == [border] * look["width"] + [surface] else None

                try:
                    path, _ = wait_for(painted, timeout=5, step=0.2, what=f"the {theme} menu")
                finally:
                    cut = crop(screenshot(f"menu-{theme}.png"), x, y, w, h, f"menu-{theme}-crop.png")
                # Of the pixels that are neither surface nor border (the lettering and its
                # edges), the share drawn in the theme's exact text colour.
                counts = colour_counts(cut)
                ink = sum(counts.values()) - counts.get(look["surface"], 0) - counts.get(look["border"], 0)
                self.assertGreater(counts.get(look["text"], 0), 20, ("text in the theme's colour", counts))
                solid_ink[theme] = counts.get(look["text"], 0) / max(1, ink)
                self.assertNotEqual(pixel(path, x + look["width"], mid), border,
                                    "the border is exactly this wide")
                heights[theme] = h
                sh("xdotool", "key", "Escape", check=False)
                wait_for(lambda: visible_window(MENU) is None, what="Escape to hide the menu")
                app.stop()
        # 15px type and a thicker frame and rules make the same menu taller than 13px type.
        self.assertGreater(heights["pixel"], heights["violet"])
        # The pixel font's square glyphs have hard edges: far more of its lettering is solid
        # than with the smooth type of the default theme.
        self.assertGreater(solid_ink["pixel"], 2 * solid_ink["violet"], solid_ink)


if __name__ == "__main__":
    unittest.main(verbosity=2)
