"""The real program on a real X session: pets on the floor, walking, patting, throwing,
click-through, platforms, layers and a restored roster."""
import json
import time
import unittest

from e2e import (QUIET, WELCOMED, App, client_window, frame_top, screen_size, screenshot, sh, sprite_box,
                 stacking, top_level, wait_for, with_settings)


class PetsTest(unittest.TestCase):
    def setUp(self):
        self.apps = []
        self.clients = []

    def tearDown(self):
        for p in self.clients:
            p.kill()
        for a in self.apps:
            a.stop()
        sh("xdotool", "mouseup", "1", check=False)

    def start(self, store=None, data_dir=None):
        app = App(store, data_dir)
        self.apps.append(app)
        return app

    def one_pet(self, app):
        pets = wait_for(lambda: app.pets(), what="a pet window")
        self.assertEqual(len(pets), 1, pets)
        return next(iter(pets.items()))

    def settle(self, app, wid, still_ms=400, timeout=8):
        """Waits until the pet window stops moving for a moment; returns its geometry."""
        end = time.time() + timeout
        last = app.pets().get(wid)
        since = time.time()
        while time.time() < end:
            time.sleep(0.05)
            g = app.pets().get(wid)
            if g != last:
                last, since = g, time.time()
            elif time.time() - since >= still_ms / 1000:
                return g
        return last

    def carry(self, app, wid, to_x, to_y):
        """Picks the pet up by its body and lets go slowly with the pointer at a screen point:
        a plain drop."""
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

    def test_first_start_shows_one_pet_of_the_first_character_on_the_floor(self):
        app = self.start()
        wid, g = self.one_pet(app)
        _, screen_h = screen_size()
        self.assertEqual(g[1] + g[3], screen_h, "the sprite stands on the bottom of the work area")
        wait_for(lambda: app.store().get("pets") == '["bramble"]', what='"pets" stored')
        path = screenshot("first-start.png")
        self.assertTrue(path)

    def test_pet_walks_and_turns_at_the_screen_edges(self):
        settings = {"speed": 2, "activity": "playful", "chatter": "off",
                    "abilities": {"climb": False, "split": False, "follow": False}}
        app = self.start(with_settings(settings))
        wid, _ = self.one_pet(app)
        width, height = screen_size()
        # Dropped a little way from the left edge, so a walk reaches it soon whichever way the
        # pet turns first.
        self.carry(app, wid, 64 + 30, height // 2)
        xs = []
        touched_edge_then_left = False
        end = time.time() + 90
        while time.time() < end and not touched_edge_then_left:
            g = app.pets().get(wid)
            if g:
                x, _, side = sprite_box(g)
                xs.append(x)
                at_edge = [i for i, v in enumerate(xs) if v <= 2 or v + side >= width - 2]
                if at_edge:
                    edge_x = xs[at_edge[0]]
                    touched_edge_then_left = any(abs(v - edge_x) > 40 for v in xs[at_edge[0]:])
            time.sleep(0.1)
        self.assertGreater(max(xs) - min(xs), 40, "the pet walked")
        self.assertTrue(touched_edge_then_left, ("the pet reached a screen edge and came back", xs[::10]))
        self.assertGreaterEqual(min(xs), 0, "never past the left edge")

    def test_quick_press_and_release_pats_the_pet(self):
        app = self.start(with_settings(QUIET))
        wid, _ = self.one_pet(app)
        g = self.settle(app, wid)
        x, y, side = sprite_box(g)
        sh("xdotool", "mousemove", str(x + side // 2), str(y + side * 3 // 4))
        time.sleep(0.3)
        sh("xdotool", "click", "1")
        lowest = g[1]
        end = time.time() + 1.0
        while time.time() < end:
            now = app.pets().get(wid)
            if now:
                lowest = min(lowest, now[1])
            time.sleep(0.02)
        self.assertLess(lowest, g[1] - 5, "the pet jumped in place")
        after = self.settle(app, wid)
        self.assertEqual(after[1], g[1], "and landed back on the floor")

    def test_drag_released_fast_throws_the_pet_and_it_lands(self):
        app = self.start(with_settings(QUIET))
        wid, _ = self.one_pet(app)
        g = self.settle(app, wid)
        x, y, side = sprite_box(g)
        sx, sy = x + side // 2, y + side * 3 // 4
        sh("xdotool", "mousemove", str(sx), str(sy))
        time.sleep(0.3)
        sh("xdotool", "mousedown", "1")
        # Throw toward the roomier side so the flight does not end against a screen edge.
        width, _ = screen_size()
        way = 1 if sx < width // 2 else -1
        for i in range(1, 9):
            sh("xdotool", "mousemove", str(sx + way * 25 * i), str(sy - 30 * i))
            time.sleep(0.015)
        sh("xdotool", "mouseup", "1")
        released = app.pets()[wid]
        landed = self.settle(app, wid, still_ms=600, timeout=10)
        _, screen_h = screen_size()
        self.assertEqual(landed[1] + landed[3], screen_h, "back on the floor")
        self.assertGreater(way * (landed[0] - released[0]), 20, "it flew on the way it was thrown")

    def test_clicks_pass_through_transparent_pixels_only(self):
        app = self.start(with_settings(QUIET))
        wid, _ = self.one_pet(app)
        g = self.settle(app, wid)
        # A client window under the top-left corner of the pet window (transparent pixels).
        proc, client = client_window("under", g[0] - 50, g[1] - 50, 200, 120)
        self.clients.append(proc)
        sh("xdotool", "windowactivate", "--sync", str(wid), check=False)
        g = app.pets()[wid]
        sh("xdotool", "mousemove", str(g[0] + 20), str(g[1] + 20))
        time.sleep(0.4)
        sh("xdotool", "click", "1")
        wait_for(lambda: sh("xdotool", "getactivewindow", check=False).strip() == client,
                 what="the click to reach the window underneath")
        # An opaque pixel reaches the pet: pressing and moving carries it.
        x, y, side = sprite_box(self.settle(app, wid))
        sh("xdotool", "mousemove", str(x + side // 2), str(y + side * 3 // 4))
        time.sleep(0.4)
        sh("xdotool", "mousedown", "1")
        sh("xdotool", "mousemove", str(x + side // 2 + 120), str(y + side * 3 // 4 - 150))
        moved = wait_for(lambda: (sprite_box(app.pets()[wid])[1] < y - 100) or None, what="the pet to follow the pointer")
        self.assertTrue(moved)
        sh("xdotool", "mouseup", "1")

    def test_pet_stands_on_a_window_rides_it_and_falls_when_it_closes(self):
        app = self.start(with_settings(QUIET))
        wid, _ = self.one_pet(app)
        width, height = screen_size()
        proc, client = client_window("ledge", width // 2 - 200, height // 2, 400, 150)
        self.clients.append(proc)
        top = frame_top(client)  # pets stand on the visible frame, title bar included
        # Carry the pet over the window and let go slowly: a plain drop.
        self.carry(app, wid, width // 2, height // 4)
        on_top = self.settle(app, wid, still_ms=500)
        self.assertEqual(on_top[1] + on_top[3], top, (on_top, top))
        screenshot("standing-on-window.png")
        sh("xdotool", "windowmove", client, "x", str(height // 2 + 120))
        rode = wait_for(lambda: (app.pets()[wid][1] > on_top[1] + 80) or None, what="the pet to ride down")
        self.assertTrue(rode)
        proc.kill()
        fell = wait_for(lambda: (app.pets()[wid][1] + app.pets()[wid][3] == height) or None,
                        what="the pet to fall to the floor")
        self.assertTrue(fell)

    def test_bottom_layer_keeps_the_pet_under_ordinary_windows(self):
        app = self.start(with_settings(dict(QUIET, layer="bottom")))
        wid, g = self.one_pet(app)
        proc, client = client_window("cover", g[0], g[1], g[2], g[3])
        self.clients.append(proc)
        sh("xdotool", "windowactivate", "--sync", str(wid), check=False)
        time.sleep(0.5)
        # The pet window is not the window manager's: the server's own stacking tells.
        order = stacking()
        self.assertLess(order.index(int(wid)), order.index(top_level(client)), "the pet is below the client window")

    def test_restart_restores_the_stored_roster(self):
        app = self.start(dict(WELCOMED, pets='["ember","bramble","ember"]'))
        wait_for(lambda: len(app.pets()) == 3, what="three pets")
        data = app.data_home
        app.stop(keep=True)
        again = self.start(data_dir=data)
        wait_for(lambda: len(again.pets()) == 3, what="three pets again")
        self.assertEqual(json.loads(again.store()["pets"]), ["ember", "bramble", "ember"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
