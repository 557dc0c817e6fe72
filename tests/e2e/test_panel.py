"""The control panel as a person and a screen reader meet it: the real program in a private
X session, read and driven over AT-SPI (run with Debian's /usr/bin/python3 and pyatspi)."""
import os
import sys
import time
import unittest

import pyatspi

sys.path.insert(0, os.path.dirname(__file__))
from e2e import QUIET, App, active_window, geometry, key, screenshot, search, sh, wait_for, with_settings  # noqa: E402


def walk(acc, depth=0):
    if acc is None or depth > 40:
        return
    yield acc
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def app_root():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "Trundlings":
            return a
    return None


def panel_frame():
    app = app_root()
    if app is None:
        return None
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == "Trundlings" and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def find(root, name, role=None):
    """The first showing accessible of that name; `role` is a part of its role's name."""
    for acc in walk(root):
        if acc.name == name and showing(acc) and (role is None or role in acc.getRoleName()):
            return acc
    return None


def named(root, name):
    """Any accessible of that name, shown on screen or not (the live region is invisible)."""
    for acc in walk(root):
        if acc.name == name:
            return acc
    return None


def button(root, name):
    return find(root, name, "button")


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "toggle"):
            action.doAction(i)
            return
    action.doAction(0)


def current(acc):
    """A rail button marked as the current page: a selected page tab."""
    return acc is not None and acc.getState().contains(pyatspi.STATE_SELECTED)


def pressed(acc):
    return acc is not None and acc.getState().contains(pyatspi.STATE_PRESSED)


def tab(root, name):
    return find(root, name, "page tab")


def panel_window_id():
    ids = search("--onlyvisible", "--name", "^Trundlings$")
    for wid in ids:
        g = geometry(wid)
        if g and g[2] >= 700:
            return wid
    return None


def focused(root):
    for acc in walk(root):
        try:
            if acc.getState().contains(pyatspi.STATE_FOCUSED):
                return acc
        except Exception:
            continue
    return None


def focusable(root):
    """Every control a keyboard user can reach right now: shown, enabled, focusable."""
    out = []
    for acc in walk(root):
        try:
            st = acc.getState()
        except Exception:
            continue
        if all(st.contains(x) for x in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_SHOWING,
                                        pyatspi.STATE_ENABLED)):
            out.append(acc)
    return out


def where(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def ident(acc):
    return (acc.getRoleName(), acc.name, where(acc))


class PanelTest(unittest.TestCase):
    def test_first_start_welcome_rail_language_announcement_close_and_reopen(self):
        # A first start in Spanish, with one pet on the floor.
        store = with_settings({"chatter": "off", "activity": "playful"}, pets='["bramble"]')
        del store["welcomeDone"]
        os.environ["LANG"] = "es_ES.UTF-8"
        os.environ["LANGUAGE"] = "es_ES"
        app = App(store)
        try:
            frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
            wid = wait_for(panel_window_id, what="the panel window")
            self.assertEqual(geometry(wid)[2:], (980, 680))
            # Welcome page 1, no rail button marked as the current page.
            wait_for(lambda: find(frame, "Hola, bienvenido a Trundlings"), what="welcome page 1")
            rail = {n: wait_for(lambda n=n: tab(frame, n), what=n) for n in ("Personajes", "Ajustes", "Ayuda")}
            for name, acc in rail.items():
                self.assertFalse(current(acc), name)
            self.assertTrue(find(frame, "Paso 1 de 4"))
            self.assertTrue(pressed(button(frame, "Español")))
            self.assertFalse(pressed(button(frame, "English")))
            # Skip shows the characters view, and counts as done.
            press(wait_for(lambda: button(frame, "Saltar"), what="skip button"))
            wait_for(lambda: current(tab(frame, "Personajes")), what="characters marked current")
            wait_for(lambda: app.store().get("welcomeDone") == "1", what="welcomeDone stored")
            # The rail in English, and the pressed language button.
            press(button(frame, "English"))
            wait_for(lambda: app.store().get("lang") == "en", what="lang stored")
            try:
                wait_for(lambda: tab(frame, "Characters") and tab(frame, "Settings") and tab(frame, "Help"),
                         what="English rail")
            except AssertionError:
                names = [(a.getRoleName(), a.name, showing(a)) for a in walk(panel_frame())]
                raise AssertionError(f"English rail missing; tree: {names[:80]}")
            self.assertTrue(current(tab(frame, "Characters")))
            self.assertFalse(current(tab(frame, "Help")))
            self.assertTrue(pressed(button(frame, "English")))
            self.assertFalse(pressed(button(frame, "Español")))
            self.assertEqual(app.store().get("lang"), "en")
            # The announcement after a pause reaches the screen reader.
            press(wait_for(lambda: button(frame, "Pause"), what="pause button"))
            wait_for(lambda: named(frame, "Characters paused"), what="announcement")
            press(wait_for(lambda: button(frame, "Resume"), what="resume button"))
            wait_for(lambda: named(frame, "Characters running"), what="second announcement")
            screenshot("panel-e2e.png")
            # Closing the panel leaves the pets walking.
            pets_before = wait_for(app.pets, what="the pet")
            press(button(frame, "Close"))
            wait_for(lambda: panel_window_id() is None, what="the panel to close")
            start = list(app.pets().values())[0]
            wait_for(lambda: app.pets() and list(app.pets().values())[0] != start, timeout=45,
                     what="the pet to move after the panel closed")
            self.assertEqual(len(app.pets()), len(pets_before))
            # A second start opens the panel again (a new one: it reads the store again).
            env = dict(os.environ, XDG_DATA_HOME=app.data_home,
                       XDG_CONFIG_HOME=os.path.join(app.data_home, "config"),
                       XDG_RUNTIME_DIR=os.path.join(app.data_home, "run"))
            import subprocess
            subprocess.run([os.environ["TRUNDLINGS_EXE"]], env=env, timeout=30)
            wait_for(panel_window_id, timeout=30, what="the panel after a second start")
            frame = wait_for(panel_frame, timeout=30, what="the reopened panel over AT-SPI")
            wait_for(lambda: current(tab(frame, "Characters")), what="reopened on the characters view")
        finally:
            app.stop()

    def test_tab_reaches_every_control_in_order_and_keys_activate(self):
        store = with_settings({"chatter": "off"}, pets='["bramble"]')
        store["lang"] = "en"
        app = App(store)
        try:
            wait_for(app.pets, timeout=30, what="the pet")
            self.assertEqual(app.start_again(), 0)
            frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
            wid = wait_for(panel_window_id, what="the panel window")
            wait_for(lambda: current(tab(frame, "Characters")), what="the characters view")
            sh("xdotool", "windowactivate", "--sync", wid, check=False)
            wait_for(lambda: active_window() == wid, what="the panel to take the focus")
            reachable = {ident(a) for a in focusable(frame)}
            self.assertGreater(len(reachable), 10)
            # Tab from wherever the focus is, once around the whole window.
            walked = []
            for _ in range(120):
                key("Tab")
                prev = walked[-1] if walked else None
                acc = wait_for(lambda: (lambda f: f if f is not None and ident(f) != prev else None)(focused(frame)),
                               timeout=5, what=f"the focus to move from {prev}")
                here = ident(acc)
                if walked and here == walked[0]:
                    break
                walked.append(here)
            else:
                self.fail(f"Tab never came back around: {walked[:10]}...")
            names = [n for _, n, _ in walked]
            # Every control is reached, once, and each has a name to say.
            self.assertEqual(reachable - set(walked), set())
            self.assertEqual(len(walked), len(set(walked)))
            self.assertEqual([n for n in names if not n.strip()], [])
            # Visual order: the top bar, the rail from top to bottom, the view, then the dock.
            order = [n for r, n, _ in walked if n in ("Close", "Characters", "Settings", "Help",
                                                      "Español", "English", "Pause")
                     and ("button" in r or "page tab" in r)]
            start = order.index("Close")
            self.assertEqual(order[start:] + order[:start],
                             ["Close", "Characters", "Settings", "Help", "Español", "English", "Pause"])
            # Enter and Space activate: the help view, then back to the characters view.
            while ident(focused(frame))[:2] != ("page tab", "Help"):
                key("Tab")
            key("Return")
            wait_for(lambda: current(tab(frame, "Help")), what="Enter on Help")
            while ident(focused(frame))[:2] != ("page tab", "Characters"):
                key("shift+Tab")
            key("space")
            wait_for(lambda: current(tab(frame, "Characters")), what="Space on Characters")
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
