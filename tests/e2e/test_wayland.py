"""The real program in a Wayland session (sway headless, run by wayland_session.sh): on the
XWayland display its unmanaged pet windows walk along the bottom of the output."""
import json
import os
import subprocess
import time
import unittest

from e2e import App, screen_size, sh, sprite_box, wait_for, with_settings

# Pets that walk a lot but stay on the floor and keep to themselves.
LIVELY = {"activity": "playful", "chatter": "off", "speed": 2,
          "abilities": {"climb": False, "split": False, "follow": False}}


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.app = None

    def tearDown(self):
        if self.app:
            self.app.stop()

    def test_three_pets_walk_on_the_bottom_of_the_output(self):
        self.assertTrue(os.environ.get("WAYLAND_DISPLAY"), "inside the Wayland session")
        outputs = json.loads(sh("swaymsg", "-t", "get_outputs", "-r"))
        self.assertEqual(len(outputs), 1, outputs)
        rect = outputs[0]["rect"]
        self.assertEqual(screen_size(), (rect["width"], rect["height"]), "XWayland spans the output")
        height = rect["height"]

        self.app = App(with_settings(LIVELY, pets='["ember","bramble","ember"]'))
        first = wait_for(lambda: (lambda p: p if len(p) == 3 else None)(self.app.pets()), timeout=20,
                         what="three pet windows")
        for wid, g in first.items():
            self.assertIn("Override Redirect State: yes", sh("xwininfo", "-id", wid))

        # Every pet window moves: sway no longer pulls them back. A pet may chain still
        # behaviours (stand, sit, lie: up to about 5 s each at this activity) past 10 s, so the
        # wait is longer; a pinned window never moves at all.
        moved = set()
        end = time.monotonic() + 30
        while time.monotonic() < end and len(moved) < 3:
            now = self.app.pets()
            moved |= {w for w, g in now.items() if w in first and g[:2] != first[w][:2]}
            time.sleep(0.1)
        self.assertEqual(moved, set(first), "every pet window moved within 30 s")

        now = self.app.pets()
        self.assertEqual(len(now), 3)
        for wid, g in now.items():
            self.assertEqual(g[1] + g[3], height, f"pet {wid} stands on the bottom of the output: {g}")

        # What sway shows: the pets' sprites and nothing else, all of it at the bottom.
        path = os.path.join(os.environ.get("TRUNDLE_SHOTS", "/tmp"), "wayland_pets.png")
        subprocess.run(["grim", path], check=True,
                       env=dict(os.environ, XDG_RUNTIME_DIR=os.environ["TRUNDLE_WAYLAND_RUNTIME"]))
        tallest = max(sprite_box(g)[2] for g in now.values())
        info = sh("convert", path, "-trim", "info:").split()
        w, h = (int(v) for v in info[2].split("x"))
        x, y = (int(v) for v in info[3].split("+")[1:3])
        self.assertEqual(y + h, height, f"the drawn pets reach the bottom edge: {info}")
        self.assertGreaterEqual(y, height - tallest - 2, f"nothing is drawn above the pets: {info}")
        self.assertGreater(w, tallest, f"more than one pet across the bottom: {info}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
