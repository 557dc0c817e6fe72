"""Screenshots of the panel in its six themes (and violet in dark mode) and of the help view,
each checked at the content area's background and kept for a person to look at."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from e2e import QUIET, App, crop, geometry, pixel, screenshot, wait_for, with_settings  # noqa: E402
from test_panel import panel_frame, panel_window_id, press, tab  # noqa: E402

# Theme, dark mode, expected background near the content area's top right (None: just dark).
CASES = [
    ("violet", "0", (0xF7, 0xF4, 0xFD)),
    ("violet", "1", (0x15, 0x12, 0x1D)),
    ("glass", "0", (0xEC, 0xE7, 0xF8)),  # no window effect under Xvfb: the solid colour
    ("notebook", "0", (0xFB, 0xFA, 0xF4)),
    ("pixel", "0", (0x1D, 0x1B, 0x33)),
    ("forest", "0", None),
    ("galaxy", "0", None),
]


def near(a, b, tolerance=24):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class PanelThemes(unittest.TestCase):
    def shoot(self, name, theme, dark, view=None):
        store = with_settings(dict(QUIET), theme=theme, lang="en")
        os.environ["TRUNDLE_DARK"] = dark
        os.environ["TRUNDLE_REDUCED_MOTION"] = "0"
        app = App(store)
        try:
            # The panel opens on a second start.
            wait_for(app.pets, timeout=30, what="the program")
            env = dict(os.environ, XDG_DATA_HOME=app.data_home,
                       XDG_CONFIG_HOME=os.path.join(app.data_home, "config"),
                       XDG_RUNTIME_DIR=os.path.join(app.data_home, "run"))
            import subprocess
            subprocess.run([os.environ["TRUNDLINGS_EXE"]], env=env, timeout=30)
            wid = wait_for(panel_window_id, timeout=30, what="the panel")
            if view:
                frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
                press(wait_for(lambda: tab(frame, view), what=view))
            time.sleep(1.5)  # the fade and the first stars
            x, y, w, h = geometry(wid)
            shot = screenshot(f"panel-{name}-full.png")
            out = crop(shot, x, y, w, h, f"panel-{name}.png")
            points = [(x + w - 12, y + 80), (x + w - 12, y + 300), (x + 600, y + 60)]
            return out, [pixel(shot, px, py) for px, py in points]
        finally:
            app.stop()

    def test_six_themes_and_the_help_view(self):
        for theme, dark, expected in CASES:
            with self.subTest(theme=theme, dark=dark):
                name = theme + ("-dark" if dark == "1" else "")
                path, samples = self.shoot(name, theme, dark)
                self.assertTrue(os.path.exists(path))
                if expected:
                    self.assertGreaterEqual(sum(near(s, expected) for s in samples), 2, samples)
                else:
                    self.assertGreaterEqual(sum(sum(s) / 3 < 90 for s in samples), 2, samples)
        path, samples = self.shoot("help", "violet", "0", view="Help")
        self.assertTrue(os.path.exists(path))


if __name__ == "__main__":
    unittest.main(verbosity=2)
