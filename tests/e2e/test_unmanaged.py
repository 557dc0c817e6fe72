"""Pet windows the window manager does not manage: stacked by the program itself above or under
the other programs' windows (read from the server's own stacking order), and hidden while the
screen saver is on."""
import time
import unittest

from e2e import QUIET, App, client_window, screen_saver_on, search, sh, stacking, top_level, wait_for, with_settings


def managed_top_first():
    """The window manager's own stacking of the windows it manages, topmost first."""
    ids = sh("xprop", "-root", "_NET_CLIENT_LIST_STACKING").split("#")[-1].replace(",", " ").split()
    return [int(w, 16) for w in reversed(ids)]


def override_redirect(wid):
    return "Override Redirect State: yes" in sh("xwininfo", "-id", str(wid))


def mapped(wid):
    return "IsViewable" in sh("xwininfo", "-id", str(wid), check=False)


def trundle_windows():
    """Every pet window of every program, shown or not."""
    return search("--name", "^Trundle$")


class UnmanagedTest(unittest.TestCase):
    def setUp(self):
        self.apps = []
        self.clients = []

    def tearDown(self):
        sh("xset", "s", "reset", check=False)
        for p in self.clients:
            p.kill()
        for a in self.apps:
            a.stop()

    def start(self, store):
        app = App(store)
        self.apps.append(app)
        return app

    def client(self, title, g):
        proc, wid = client_window(title, g[0], g[1], max(g[2], 200), max(g[3], 120))
        self.clients.append(proc)
        return wid

    def test_top_layer_stays_above_a_client_window_that_was_just_raised(self):
        # Playful: a calm pet may rest for longer than the walk check below waits.
        app = self.start(with_settings(dict(QUIET, activity="playful")))
        wid, g = next(iter(wait_for(lambda: app.pets(), what="a pet window").items()))
        self.assertTrue(override_redirect(wid), "the pet window is unmanaged")
        self.assertNotIn(f"0x{int(wid):x}", sh("xprop", "-root", "_NET_CLIENT_LIST"),
                         "the window manager does not list the pet")
        cover = self.client("cover", g)
        frame = top_level(cover)
        for _ in range(2):
            # Raising the client puts its frame on top of the managed windows; the pet
            # follows above it.
            sh("xdotool", "windowactivate", "--sync", str(cover), check=False)
            sh("xdotool", "windowraise", str(cover))
            wait_for(lambda: managed_top_first()[0] == int(cover), what="the window manager raising the client")
            wait_for(lambda: stacking().index(int(wid)) > stacking().index(frame),
                     what="the pet above the raised client")
        # The pet window still moves where the pet walks, outside the window manager's hands.
        self.assertTrue(wait_for(lambda: app.pets().get(wid) != g or None, timeout=45,
                                 what="the pet window to move"))

    def test_bottom_layer_is_under_a_client_window_and_stays_there(self):
        app = self.start(with_settings(dict(QUIET, layer="bottom")))
        wid, g = next(iter(wait_for(lambda: app.pets(), what="a pet window").items()))
        self.assertTrue(override_redirect(wid))
        cover = self.client("cover", g)
        frame = top_level(cover)
        wait_for(lambda: frame in stacking(), what="the client's frame")
        wait_for(lambda: stacking().index(int(wid)) < stacking().index(frame),
                 what="the pet under the client")
        # The client shown, moved and raised again: the pet stays under it.
        sh("wmctrl", "-i", "-r", str(cover), "-e", f"0,{g[0] + 10},{g[1]},-1,-1")
        sh("xdotool", "windowraise", str(cover))
        time.sleep(0.5)
        self.assertLess(stacking().index(int(wid)), stacking().index(frame))

    def test_screen_saver_hides_every_pet_and_its_end_shows_them_with_the_ones_added_meanwhile(self):
        first = self.start(with_settings(QUIET, pets='["ember","bramble"]'))
        shown = wait_for(lambda: (lambda p: p if len(p) == 2 else None)(first.pets()), what="two pets")
        self.assertFalse(screen_saver_on())
        sh("xset", "s", "activate")
        began = time.monotonic()
        self.assertTrue(screen_saver_on(), "the X server's saver is on")
        wait_for(lambda: not first.pets(), timeout=2, what="every pet hidden within 2 s")
        self.assertLessEqual(time.monotonic() - began, 2.5)
        self.assertTrue(all(not mapped(w) for w in shown), "the pet windows are unmapped")

        # Another program with its own pet starts while the saver is on: the pet window
        # exists but is never shown.
        second = self.start(with_settings(QUIET, pets='["ember"]'))
        wait_for(lambda: len(trundle_windows()) >= 3, what="the new pet's window")
        end = time.monotonic() + 3
        while time.monotonic() < end:
            self.assertEqual(first.pets(), {})
            self.assertEqual(second.pets(), {})
            time.sleep(0.05)

        self.assertTrue(screen_saver_on(), "still on: nothing here touched the input")
        sh("xset", "s", "reset")
        began = time.monotonic()
        self.assertFalse(screen_saver_on())
        wait_for(lambda: len(first.pets()) == 3, timeout=2, what="all three pets back within 2 s")
        self.assertLessEqual(time.monotonic() - began, 2.5)
        for w, g in shown.items():
            back = first.pets()[w]
            self.assertEqual(back[1] + back[3], shown[w][1] + shown[w][3], "back on the floor where it was")
        self.assertTrue(second.proc.poll() is None and first.proc.poll() is None)


if __name__ == "__main__":
    unittest.main(verbosity=2)
