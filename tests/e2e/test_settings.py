"""The settings view in the real program: dragging the size slider grows the pets while the
pointer is still down and stores the size on release; the pause switch freezes the pets.
The view is reached from the current panel's settings button; places inside the panel are
offsets from its window at the default size (980x680) and a fixed wheel scroll."""
import json
import time
import unittest

from e2e import QUIET, App, click_at, screenshot, sh, visible_window, wait_for

# The pets walk (so a pause shows) but stay on the floor and keep quiet.
WALKING = dict(QUIET, activity="playful", speed=2)
SETTINGS_BUTTON = (377, 632)
SIZE_THUMB = (733, 208)       # after 10 wheel steps down
PAUSE_SWITCH = (874, 509)     # after 28 wheel steps down


class SettingsViewTest(unittest.TestCase):
    def setUp(self):
        settings = dict(WALKING, reminders=[{"id": "rA", "text": "Beber agua", "every": 45, "on": True},
                                            {"id": "rB", "text": "Estirar", "every": 20, "on": False}],
                        hideApps=["game.exe"])
        # No welcome yet: the panel opens at start.
        self.app = App({"pets": '["bramble","ember"]', "settings": json.dumps(settings)})
        self.panel = wait_for(lambda: visible_window("Trundlings"), timeout=30, what="the panel")
        wait_for(lambda: len(self.app.pets()) == 2, timeout=30, what="two pets")
        time.sleep(1)
        self.at(*SETTINGS_BUTTON)
        time.sleep(0.5)

    def tearDown(self):
        sh("xdotool", "mouseup", "1", check=False)
        self.app.stop()

    def at(self, x, y):
        click_at(self.panel[0] + x, self.panel[1] + y)

    def scroll(self, steps):
        sh("xdotool", "mousemove", str(self.panel[0] + 500), str(self.panel[1] + 400))
        for _ in range(steps):
            sh("xdotool", "click", "5")
        time.sleep(0.5)

    def sizes(self):
        return sorted(g[2] for g in self.app.pets().values())

    def stored_settings(self):
        return json.loads(self.app.store().get("settings", "{}"))

    def test_dragging_the_size_slider_grows_the_pets_while_dragging(self):
        self.scroll(10)
        before = self.sizes()
        x, y = self.panel[0] + SIZE_THUMB[0], self.panel[1] + SIZE_THUMB[1]
        sh("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.2)
        sh("xdotool", "mousedown", "1")
        for dx in range(0, 101, 4):
            sh("xdotool", "mousemove", str(x + dx), str(y))
            time.sleep(0.03)
        grown = wait_for(lambda: (lambda s: s if s and min(s) > max(before) else None)(self.sizes()),
                         timeout=5, what="the pets to grow before the release")
        self.assertNotIn("size", {k for k, v in self.stored_settings().items() if v != 1},
                         "nothing is stored while the slider is held")
        screenshot("settings-drag.png")
        sh("xdotool", "mouseup", "1")
        stored = wait_for(lambda: self.stored_settings().get("size", 1) > 1 and self.stored_settings(),
                          what="the size stored on release")
        self.assertGreaterEqual(stored["size"], 1.5)
        self.assertGreater(min(grown), max(before))

    def test_the_pause_switch_freezes_the_pets(self):
        self.scroll(28)
        screenshot("settings-quiet.png")

        def moving():
            a = self.app.pets()
            time.sleep(0.6)
            return a != self.app.pets()

        wait_for(moving, timeout=20, step=0, what="the pets to walk before the pause")
        self.at(*PAUSE_SWITCH)
        time.sleep(0.4)
        still = [self.app.pets() for _ in range(15) if time.sleep(0.1) is None]
        self.assertTrue(all(s == still[0] for s in still), "no pet moves while paused")
        self.assertNotIn("paused", self.stored_settings(), "pausing is never stored")
        self.at(*PAUSE_SWITCH)
        wait_for(moving, timeout=20, step=0, what="the pets to walk again")


if __name__ == "__main__":
    unittest.main()
