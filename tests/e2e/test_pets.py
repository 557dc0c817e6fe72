"""The real program on a real X session: pets on the floor, walking, patting, throwing,
click-through, platforms, layers and a restored roster."""
import json
import time
import unittest

from e2e import (QUIET, WELCOMED, App, active_window, client_window, frame_top, geometry, screen_size, screenshot, search,
                 sh, sprite_box, stacked_above, stacking, top_level, wait_for, window_under_pointer,
                 with_settings, work_area)
from sprites import Shot, background, character, matches

# Pets that walk a lot but stay on the floor and keep to themselves.
LIVELY = {"speed": 2, "activity": "playful", "chatter": "off",
          "abilities": {"climb": False, "split": False, "follow": False}}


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

    def settle(self, app, wid, still_ms=400, timeout=90):
        """Waits until the pet window stops moving for a moment; returns its geometry. Fails
        when it never does: a test must not go on from a pet that is still on its way. Even a
        calm pet may walk on for 25 s without a stop."""
        end = time.monotonic() + timeout
        last = app.pets().get(wid)
        since = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            g = app.pets().get(wid)
            if g != last:
                last, since = g, time.monotonic()
            elif g is not None and time.monotonic() - since >= still_ms / 1000:
                return g
        self.fail(f"the pet never settled: it still moved {timeout} s later (last geometry {last})")

    def sprite_on_screen(self, app, wid, characters, name, timeout=60, steady=False):
        """Screenshots the pet standing on the floor until one shot shows, in its sprite square,
        a whole frame of one of `characters` with the background around its ink; returns
        ({character id: [(frame, mirrored, x)]}, the pet's horizontal move across the shot).
        Shots where another pet's square reaches into this one's are taken again."""
        width, _ = screen_size()
        floor = work_area()[3]
        end = time.monotonic() + timeout
        path, g2, shots = None, None, 0
        while time.monotonic() < end:
            g0 = app.pets().get(wid) if steady else None
            if steady:
                time.sleep(0.1)
            g1 = app.pets().get(wid)
            if not g1 or g1[1] + g1[3] != floor:
                time.sleep(0.1)
                continue  # climbing, falling or carried: drawn turned or in motion
            path = screenshot(name)
            g2 = app.pets().get(wid)
            if not g2 or g1[1:] != g2[1:] or abs(g2[0] - g1[0]) > 60:
                continue  # not on one floor line across the shot
            if steady and (not g0 or (g1[0] - g0[0]) * (g2[0] - g1[0]) <= 0):
                continue  # turning around the shot: what is drawn may be a frame behind the move
            (x1, y, side), (x2, _, _) = sprite_box(g1), sprite_box(g2)
            lo, hi = min(x1, x2), max(x1, x2)
            others = [sprite_box(g) for w, g in app.pets().items() if w != wid and g]
            if any(ox < hi + side and lo < ox + oside and oy < y + side and y < oy + oside
                   for ox, oy, oside in others):
                time.sleep(0.1)
                continue  # another pet stands in the square: its pixels are not this pet's
            shots += 1
            if lo < 0 or hi + side > width or y < 1:
                continue  # partly off the screen
            if (steady or x1 != x2) and (lo < 8 or hi + side > width - 8):
                continue  # at an edge a moving pet turns: its heading across the shot says nothing
            shot = Shot(path, lo, y - 1, hi - lo + side, side + 1)
            try:
                bg = background(shot, lo, y, side)
            except AssertionError:
                continue  # something passes above the sprite (a bubble, a closing window): shoot again
            found = {c.id: matches(shot, c, range(lo, hi + 1), y, side, bg) for c in characters}
            if any(found.values()):
                return found, g2[0] - g1[0]
            time.sleep(0.1)
        self.fail(f"none of {shots} screenshots of the pet on the floor showed a frame of "
                  f"{[c.id for c in characters]} in its square (last: {path}, pet at {g2})")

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
        # The welcome panel shows too; closed, it leaves the plain desktop behind the pet.
        panel = wait_for(lambda: search("--onlyvisible", "--name", "^Trundlings$"), what="the welcome panel")[0]
        sh("wmctrl", "-i", "-c", hex(int(panel)))
        wait_for(lambda: not search("--onlyvisible", "--name", "^Trundlings$"),
                 what="the welcome panel to close")
        found, _ = self.sprite_on_screen(app, wid, [character("bramble")], "first-start.png")
        self.assertTrue(found["bramble"], "the window shows one of the character's frames")

    def test_pet_is_drawn_from_its_frames_mirrored_the_way_it_walks(self):
        app = self.start(with_settings(LIVELY))
        wid, _ = self.one_pet(app)
        _, height = screen_size()
        # Near the left edge, so the pet soon walks both ways.
        self.carry(app, wid, 64 + 30, height // 2)
        bramble = character("bramble")
        face = -1 if bramble.facing == "left" else 1
        ways = set()
        end = time.monotonic() + 90
        while time.monotonic() < end and ways != {-1, 1}:
            found, move = self.sprite_on_screen(app, wid, [bramble], "walking.png", steady=True)
            # Walking and running frames only: then the pet moves the way it heads.
            strides = bramble.animations["walk"] + bramble.animations.get("run", [])
            walking = [hit for hit in found["bramble"] if hit[0] in strides]
            mirrored = {m for _, m, _ in walking}
            if move == 0 or len(mirrored) != 1:
                continue  # not walking, or a frame that looks the same both ways
            way = 1 if move > 0 else -1
            self.assertEqual(mirrored.pop(), way * face < 0,
                             ("drawn mirrored exactly when heading against the art", way, walking[:3]))
            ways.add(way)
        self.assertEqual(ways, {-1, 1}, "the drawing was checked walking both ways")

    def test_a_roster_of_two_characters_shows_one_pet_of_each(self):
        # Without social play: two pets greeting and chasing each other stand in each other's
        # squares for a minute at a time, and no screenshot then shows either one alone.
        app = self.start(with_settings(dict(QUIET, social=False), pets='["bramble","ember"]'))
        pets = wait_for(lambda: (lambda p: p if len(p) == 2 else None)(app.pets()), what="two pet windows")
        (a, ga), (b, gb) = pets.items()
        xa, _, sa = sprite_box(self.settle(app, a))
        xb, _, sb = sprite_box(self.settle(app, b))
        if xa < xb + sb and xb < xa + sa:
            # Overlapping sprites hide each other's pixels: carry one to the far side.
            width, height = screen_size()
            self.carry(app, b, 100 if xa > width // 2 else width - 100, height // 2)
        chars = [character("bramble"), character("ember")]
        shown = []
        for wid in (a, b):
            self.settle(app, wid)
            found, _ = self.sprite_on_screen(app, wid, chars, "two-characters.png")
            shown.append([c for c, hits in found.items() if hits])
        self.assertEqual(sorted(shown), [["bramble"], ["ember"]], "each window shows its own character only")

    def test_pet_walks_and_turns_at_the_screen_edges(self):
        app = self.start(with_settings(LIVELY))
        wid, _ = self.one_pet(app)
        width, height = screen_size()
        left, _, right, _ = work_area()
        # Dropped a little way from the left edge, so a walk reaches it soon whichever way the
        # pet turns first.
        self.carry(app, wid, 64 + 30, height // 2)
        xs, rights = [], []
        touched_edge_then_left = False
        end = time.monotonic() + 90
        while time.monotonic() < end and not touched_edge_then_left:
            g = geometry(wid)  # one query per sample: fine-grained enough to see the pet at an edge
            if g:
                x, _, side = sprite_box(g)
                xs.append(x)
                rights.append(x + side)
                at_edge = [i for i, v in enumerate(xs) if v <= left + 2 or rights[i] >= right - 2]
                if at_edge:
                    i = at_edge[0]
                    # Away from that edge again, into the screen: not along or past it.
                    if xs[i] <= left + 2:
                        touched_edge_then_left = any(v > xs[i] + 40 for v in xs[i:])
                    else:
                        touched_edge_then_left = any(v < xs[i] - 40 for v in xs[i:])
            time.sleep(0.02)
        self.assertGreater(max(xs) - min(xs), 40, "the pet walked")
        self.assertTrue(touched_edge_then_left, ("the pet reached a screen edge and came back", xs[::10]))
        self.assertGreaterEqual(min(xs), 0, "never past the left edge")
        self.assertGreaterEqual(min(xs), left, "never past the work area's left edge")
        self.assertLessEqual(max(rights), right, "never past the work area's right edge")

    def test_quick_press_and_release_pats_the_pet(self):
        app = self.start(with_settings(QUIET))
        wid, _ = self.one_pet(app)
        g = self.settle(app, wid)
        x, y, side = sprite_box(g)
        sh("xdotool", "mousemove", str(x + side // 2), str(y + side * 3 // 4))
        time.sleep(0.3)
        sh("xdotool", "click", "1")
        lowest = g[1]
        end = time.monotonic() + 1.0
        while time.monotonic() < end:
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
        _, screen_h = screen_size()
        # Back on the floor; then where its slide ends (it may walk on from there, so this waits
        # a moment for stillness and takes the last place on the floor either way).
        landed = wait_for(lambda: (lambda g: g if g and g[1] + g[3] == screen_h and g != released else None)(
            app.pets().get(wid)), timeout=10, what="the thrown pet to land on the floor")
        since, end = time.monotonic(), time.monotonic() + 3
        while time.monotonic() < end and time.monotonic() - since < 0.6:
            time.sleep(0.05)
            g = app.pets().get(wid)
            if g and g != landed and g[1] + g[3] == screen_h:
                landed, since = g, time.monotonic()
        self.assertEqual(landed[1] + landed[3], screen_h, "back on the floor")
        self.assertGreater(way * (landed[0] - released[0]), 20, "it flew on the way it was thrown")

    def test_clicks_pass_through_transparent_pixels_only(self):
        app = self.start(with_settings(QUIET))
        wid, _ = self.one_pet(app)
        g = self.settle(app, wid)
        # A client window under the top-left corner of the pet window (transparent pixels).
        proc, client = client_window("under", g[0] - 50, g[1] - 50, 200, 120)
        self.clients.append(proc)
        # Another window takes the focus, so only the click can make "under" the active one.
        width, _ = screen_size()
        other_proc, other = client_window("elsewhere", width - 220, 20, 200, 120)
        self.clients.append(other_proc)
        sh("xdotool", "windowactivate", "--sync", other)
        wait_for(lambda: active_window() == other, what='"elsewhere" to be active before the click')
        self.assertTrue(stacked_above(wid, client), "the pet window lies above the client")
        g = app.pets()[wid]
        sh("xdotool", "mousemove", str(g[0] + 20), str(g[1] + 20))
        # The pet lets the pointer through once it has seen it over a clear pixel.
        wait_for(lambda: window_under_pointer() == top_level(client),
                 what="the pointer over a clear pixel to reach the window underneath")
        sh("xdotool", "click", "1")
        wait_for(lambda: active_window() == client, what="the click to reach the window underneath")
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
        # The client really is the active window before the order is read.
        sh("xdotool", "windowactivate", "--sync", client)
        wait_for(lambda: active_window() == client, what='"cover" to be the active window')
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
