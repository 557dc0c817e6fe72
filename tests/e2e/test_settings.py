"""The settings view in the real program, found and driven over AT-SPI: dragging the size
slider grows the pets while the pointer is still down; the pause switch freezes them; a
backup exported, settings changed, the backup restored brings them back through Qt's own
file dialogs and message boxes; reset asks and empties; a reminder of one minute added in
the view shows its bubble on a pet."""
import json
import os
import sys
import time
import unittest

import pyatspi

sys.path.insert(0, os.path.dirname(__file__))
from e2e import QUIET, App, crop, geometry, screenshot, search, sh, wait_for, with_settings  # noqa: E402
from test_panel import find, named, panel_frame, panel_window_id, press, tab, walk  # noqa: E402

# The pets walk (so a pause shows) but stay on the floor and keep quiet.
WALKING = dict(QUIET, activity="playful", speed=2)


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def role(root, name, part):
    return find(root, name, part)


class SettingsViewTest(unittest.TestCase):
    def start(self, settings, **store):
        os.environ["LANG"] = "en_US.UTF-8"
        os.environ["LANGUAGE"] = "en_US"
        self.app = App(with_settings(settings, lang="en", **store))
        self.addCleanup(self.stop)
        if "pets" in store:
            wait_for(lambda: len(self.app.pets()) == len(json.loads(store["pets"])), timeout=30,
                     what="the pets")
            self.app.start_again()  # a second start opens the panel
        self.wid = wait_for(panel_window_id, timeout=30, what="the panel")
        self.frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
        press(wait_for(lambda: tab(self.frame, "Settings"), what="the settings tab"))
        wait_for(lambda: role(self.frame, "Size", "slider"), what="the settings view")
        time.sleep(0.5)  # the fade

    def stop(self):
        sh("xdotool", "mouseup", "1", check=False)
        self.app.stop()

    def panel_box(self):
        return geometry(self.wid)

    def reveal(self, name, part):
        """The control, scrolled into the panel's content area with the wheel."""
        x, y, w, h = self.panel_box()
        for _ in range(60):
            acc = wait_for(lambda: role(self.frame, name, part), what=name)
            ax, ay, aw, ah = extents(acc)
            if y + 90 <= ay and ay + ah <= y + h - 30:
                return acc
            sh("xdotool", "mousemove", str(x + w // 2 + 100), str(y + h // 2))
            sh("xdotool", "click", "5" if ay > y + h // 2 else "4")
            time.sleep(0.15)
        raise AssertionError(f"{name} never came into view")

    def shoot(self, name):
        """The panel alone, kept for a person to look at."""
        time.sleep(0.6)  # the fade
        x, y, w, h = self.panel_box()
        crop(screenshot(f"{name}-full.png"), x, y, w, h, f"{name}.png")

    def sizes(self):
        return sorted(g[2] for g in self.app.pets().values())

    def stored_settings(self):
        return json.loads(self.app.store().get("settings", "{}"))

    def box_answer(self, text, button):
        """Waits for a message box saying `text` and presses one of its buttons."""
        wait_for(lambda: named(pyatspi.Registry.getDesktop(0), text) or self.find_text(text),
                 timeout=20, what=f"the box saying {text!r}")
        press(wait_for(lambda: self.dialog_button(button), what=f"the {button} button"))

    def find_text(self, text):
        app = self.frame.parent
        for acc in walk(app):
            try:
                if text in (acc.name or "") or (acc.getRoleName() == "label" and text in
                                                acc.queryText().getText(0, -1)):
                    return acc
            except Exception:
                continue
        return None

    def dialog_button(self, name):
        app = self.frame.parent
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is None or find(w, "Settings", "page tab"):
                continue  # the panel itself; its boxes carry the program's name too
            b = find(w, name, "button")
            if b:
                return b
        return None

    def file_dialog(self, title, path):
        """Qt's own file dialog: the path typed into its name box, then Enter."""
        wid = wait_for(lambda: search("--onlyvisible", "--name", f"^{title}$"), timeout=20, what=f"the {title!r} dialog")[0]
        time.sleep(0.5)
        sh("xdotool", "windowactivate", "--sync", wid, check=False)
        sh("xdotool", "key", "--window", wid, "ctrl+a")
        sh("xdotool", "type", "--delay", "20", path)
        sh("xdotool", "key", "Return")

    def test_dragging_the_size_slider_grows_the_pets_while_dragging(self):
        self.start(WALKING, pets='["bramble","ember"]')
        slider = self.reveal("Size", "slider")
        self.shoot("settings-violet")
        value = slider.queryValue()
        self.assertAlmostEqual(value.currentValue, (1 - 0.5) / 0.05)  # positions of 0.05 from 0.5
        x, y, w, h = extents(slider)
        fraction = (value.currentValue - value.minimumValue) / (value.maximumValue - value.minimumValue)
        thumb = (int(x + 9 + fraction * (w - 18)), y + h // 2)
        before = self.sizes()
        sh("xdotool", "mousemove", str(thumb[0]), str(thumb[1]))
        time.sleep(0.2)
        sh("xdotool", "mousedown", "1")
        for dx in range(0, 101, 4):
            sh("xdotool", "mousemove", str(thumb[0] + dx), str(thumb[1]))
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
        self.start(WALKING, pets='["bramble","ember"]')
        switch = self.reveal("Pause characters", "check box")

        def moving():
            a = self.app.pets()
            time.sleep(0.6)
            return a != self.app.pets()

        wait_for(moving, timeout=20, step=0, what="the pets to walk before the pause")
        press(switch)
        wait_for(lambda: role(self.frame, "Pause characters", "check box").getState().contains(
            pyatspi.STATE_CHECKED), what="the switch on")
        time.sleep(0.4)
        still = [self.app.pets() for _ in range(15) if time.sleep(0.1) is None]
        self.assertTrue(all(s == still[0] for s in still), "no pet moves while paused")
        self.assertNotIn("paused", self.stored_settings(), "pausing is never stored")
        press(role(self.frame, "Pause characters", "check box"))
        wait_for(moving, timeout=20, step=0, what="the pets to walk again")

    def test_export_change_restore_then_reset(self):
        self.start(dict(WALKING, size=1), pets='["bramble"]', theme="notebook")
        folder = self.app.data_home
        path = os.path.join(folder, "backup-e2e.json")
        before = self.sizes()
        self.shoot("settings-notebook")
        # Export.
        press(self.reveal("Export settings…", "button"))
        self.file_dialog("Save backup", path)
        self.box_answer("Backup saved.", "OK")
        saved = wait_for(lambda: os.path.exists(path) and json.load(open(path)), what="the backup file")
        self.assertEqual(saved["app"], "Trundlings")
        self.assertEqual(saved["theme"], "notebook")
        self.assertEqual(saved["settings"]["size"], 1)
        # Change: the size to its largest from the keyboard, the theme to galaxy.
        slider = self.reveal("Size", "slider")
        slider.queryComponent().grabFocus()
        sh("xdotool", "key", "End")
        wait_for(lambda: self.stored_settings().get("size") == 2, what="size 2 stored")
        wait_for(lambda: min(self.sizes()) > max(before), timeout=10, what="the pets to grow")
        press(self.reveal("Galaxy", "radio"))
        wait_for(lambda: self.app.store().get("theme") == "galaxy", what="galaxy stored")
        self.shoot("settings-galaxy")
        # Restore: the settings and the theme come back, and the pets follow.
        press(self.reveal("Import settings…", "button"))
        self.file_dialog("Choose a backup", path)
        self.box_answer("Settings restored.", "OK")
        wait_for(lambda: self.stored_settings().get("size") == 1, what="size 1 restored")
        self.assertEqual(self.app.store().get("theme"), "notebook")
        wait_for(lambda: self.sizes() == before, timeout=10, what="the pets back to their size")
        # Reset asks first; yes empties the settings.
        press(self.reveal("Reset everything…", "button"))
        press(wait_for(lambda: self.dialog_button("Yes"), timeout=20, what="the reset question"))
        self.box_answer("Everything reset.", "OK")
        wait_for(lambda: self.app.store().get("theme") in (None, "violet"), what="the theme reset")
        stored = self.stored_settings()
        self.assertEqual(stored.get("activity", "normal"), "normal")
        self.assertEqual(stored.get("reminders", []), [])

    def test_a_reminder_added_in_the_view_shows_its_bubble(self):
        self.start(dict(QUIET), pets='["bramble"]')
        press(self.reveal("Add another", "button"))
        every = self.reveal("Every how many minutes", "text")
        every.queryComponent().grabFocus()
        sh("xdotool", "key", "ctrl+a")
        sh("xdotool", "type", "1")
        sh("xdotool", "key", "Return")
        wait_for(lambda: [r for r in self.stored_settings().get("reminders", []) if r["every"] == 1],
                 what="the one-minute reminder stored")
        time.sleep(1.5)
        x, y, w, h = self.panel_box()
        crop(screenshot("settings-reminders-full.png"), x, y, w, h, "settings-reminders.png")
        # No chatter: a window wider than tall is the bubble.
        bubble = wait_for(lambda: [g for g in self.app.pets().values() if g[2] != g[3]], timeout=100,
                          step=0.5, what="the reminder's bubble on the pet")
        self.assertTrue(bubble)
        screenshot("settings-reminder-bubble.png")


if __name__ == "__main__":
    unittest.main(verbosity=2)
