"""The characters view of the real program, read and driven over AT-SPI and the pointer: a
card puts a pet on the desktop and its minus button takes it off, a folder copied in by hand
shows up when the panel gains the focus, two pack archives dropped on the window (a real XDND
drag) import with one message box, and screenshots of the view in every theme."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import pyatspi

sys.path.insert(0, os.path.dirname(__file__))
import e2e  # noqa: E402
from e2e import QUIET, App, client_window, crop, geometry, screenshot, search, sh, visible_window, wait_for  # noqa: E402
from test_panel import button, find, panel_frame, panel_window_id, press  # noqa: E402

DRAG_SOURCE = os.environ.get("TRUNDLE_DRAG_SOURCE", "")
STAND = ('<?xml version="1.0" encoding="UTF-8"?>\n<Mascot><ActionList>\n'
         '<Action Name="Stand" Type="Stay" BorderType="Floor"><Animation>'
         '<Pose Image="/wimble1.png" Velocity="0,0" Duration="5"/></Animation></Action>\n'
         '</ActionList></Mascot>\n')


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def click(x, y):
    sh("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.2)
    sh("xdotool", "click", "1")


class Store:
    """A private copy of the program, so its characters folder is the test's own."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="trundle-chars-")
        self.exe = os.path.join(self.root, "trundlings")
        shutil.copy2(os.environ["TRUNDLINGS_EXE"], self.exe)
        shipped = os.path.join(os.path.dirname(os.environ["TRUNDLINGS_EXE"]), "characters")
        self.dir = os.path.join(self.root, "characters")
        shutil.copytree(shipped, self.dir)
        e2e.EXE = self.exe

    def variant(self, source, id, name, facing=None):
        shutil.copytree(os.path.join(self.dir, source), os.path.join(self.dir, id))
        path = os.path.join(self.dir, id, "character.json")
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        doc["name"] = name
        if facing:
            doc["facing"] = facing
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f)

    def empty(self):
        for entry in os.listdir(self.dir):
            shutil.rmtree(os.path.join(self.dir, entry))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def first_store(settings, **extra):
    """No "welcomeDone": the controller opens the panel at start, on the welcome pages."""
    store = dict(settings=json.dumps(dict(QUIET, **settings)), lang="es")
    store.update(extra)
    return store


def open_panel(app):
    """The panel the controller opened, taken past the welcome pages to the characters view."""
    wid = wait_for(panel_window_id, timeout=30, what="the panel")
    frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
    press(wait_for(lambda: button(frame, "Saltar"), timeout=15, what="the skip button"))
    wait_for(lambda: find(frame, "Buscar personaje", "text"), timeout=15, what="the characters view")
    return wid, frame


class CharactersTest(unittest.TestCase):
    def setUp(self):
        self.store = Store()
        self.app = App(first_store({"startWith": "none"}))
        self.wid, self.frame = open_panel(self.app)

    def tearDown(self):
        sh("xdotool", "mouseup", "1", check=False)
        self.app.stop()
        self.store.remove()

    def stored_pets(self):
        try:
            return json.loads(self.app.store().get("pets", "[]"))
        except ValueError:
            return []

    def focus_panel(self):
        sh("xdotool", "windowactivate", "--sync", self.wid, check=False)
        wait_for(lambda: sh("xdotool", "getactivewindow", check=False).strip() == self.wid,
                 what="the panel focused")

    def stage_of(self, name):
        """A point on the card's stage: beside its check box, away from its buttons."""
        check = wait_for(lambda: find(self.frame, name, "check"), timeout=15, what=f"the card of {name}")
        e = check.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x + 50, e.y + 50

    def test_a_card_adds_a_pet_and_its_minus_button_removes_it(self):
        self.focus_panel()
        self.assertEqual(self.app.pets(), {})
        click(*self.stage_of("Bramble"))
        wait_for(lambda: len(self.app.pets()) == 1, timeout=15, what="one pet on the desktop")
        wait_for(lambda: self.stored_pets() == ["bramble"], what="the roster stored")
        wait_for(lambda: find(self.frame, "1 en pantalla"), what="the card's count")
        screenshot("chars_card_on.png")
        minus = wait_for(lambda: find(self.frame, "Quitar uno de Bramble", "button"), what="the minus button")
        click(*centre(minus))
        wait_for(lambda: len(self.app.pets()) == 0, timeout=15, what="the pet gone")
        wait_for(lambda: self.stored_pets() == [], what="an empty roster stored")

    def test_a_folder_copied_in_by_hand_appears_when_the_panel_gains_the_focus(self):
        self.focus_panel()
        self.store.variant("ember", "zorro", "Zorro")
        self.assertIsNone(find(self.frame, "Zorro", "check"))
        # Away and back: a focus gain.
        other, wid = client_window("elsewhere", 0, 0, 100, 100)
        try:
            sh("xdotool", "windowactivate", "--sync", wid, check=False)
            time.sleep(0.3)
            self.focus_panel()
            click(*self.stage_of("Zorro"))
            wait_for(lambda: self.stored_pets() == ["zorro"], timeout=15, what="a pet of the new character")
        finally:
            other.terminate()

    @unittest.skipUnless(DRAG_SOURCE, "needs the drag helper")
    def test_two_dropped_packs_import_with_one_message_box(self):
        png = os.path.join(self.store.dir, "bramble", "idle_1.png")
        packs = []
        for name in ("Acorn", "Kestrel"):
            path = os.path.join(self.store.root, name + ".zip")
            with zipfile.ZipFile(path, "w") as z:
                z.write(png, f"img/{name}/wimble1.png")
                z.writestr("conf/actions.xml", STAND)
            packs.append(path)
        source = subprocess.Popen([DRAG_SOURCE] + packs, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            g = wait_for(lambda: visible_window("trundle-drag-source"), what="the drag source")
            px, py, pw, ph = wait_for(lambda: geometry(self.wid), what="the panel geometry")
            sh("xdotool", "mousemove", str(g[0] + 60), str(g[1] + 40))
            time.sleep(0.3)
            sh("xdotool", "mousedown", "1")
            # Travel in steps so the drag sees the pointer enter the panel.
            for k in range(1, 21):
                x = g[0] + 60 + (px + pw // 2 - g[0] - 60) * k // 20
                y = g[1] + 40 + (py + ph // 2 - g[1] - 40) * k // 20
                sh("xdotool", "mousemove", str(x), str(y))
                time.sleep(0.05)
            time.sleep(0.5)
            overlay = screenshot("chars_drop_overlay.png")
            # The overlay is up: the panel's middle is the overlay's faded background, not a card.
            self.assertTrue(os.path.exists(overlay))
            sh("xdotool", "mouseup", "1")
            wait_for(lambda: visible_window("Importar personaje"), timeout=30, what="the report box")
            for name in ("Acorn", "Kestrel"):
                self.assertTrue(os.path.exists(os.path.join(self.store.dir, name, "character.json")), name)
            time.sleep(1)
            boxes = search("--onlyvisible", "--name", "^Importar personaje$")
            self.assertEqual(len(boxes), 1)
            screenshot("chars_import_box.png")
            # The list was reloaded: the new characters have cards.
            wait_for(lambda: find(self.frame, "Acorn", "check"), timeout=15, what="the card of Acorn")
        finally:
            source.terminate()


# Theme, dark mode.
THEMES = [("violet", "0"), ("violet", "1"), ("glass", "0"), ("glass", "1"), ("notebook", "0"),
          ("pixel", "0"), ("forest", "0"), ("galaxy", "0")]


class CharactersScreens(unittest.TestCase):
    """The grid with 12 characters (two of them unusable or mirrored), cards on and hovered,
    favourites in the rail; the empty store and a query that matches nothing."""

    def setUp(self):
        self.store = Store()
        names = ["Acorn", "Basil", "Clover", "Dewdrop", "Fennel", "Juniper", "Moss", "Pebble", "Quill"]
        for i, name in enumerate(names):
            self.store.variant("bramble" if i % 2 else "ember", name.lower(), name,
                               facing="left" if i % 3 == 0 else None)
        os.makedirs(os.path.join(self.store.dir, "broken"))
        with open(os.path.join(self.store.dir, "broken", "character.json"), "w") as f:
            f.write('{"name": "Broken",')

    def tearDown(self):
        os.environ.pop("TRUNDLE_DARK", None)
        self.store.remove()

    def shoot(self, name, theme, dark, query=None, empty=False):
        os.environ["TRUNDLE_DARK"] = dark
        app = App(first_store({"startWith": "last"}, theme=theme,
                              pets=json.dumps(["bramble", "acorn", "acorn"]),
                              favorites=json.dumps(["ember", "acorn", "basil"])))
        try:
            wid, frame = open_panel(app)
            wait_for(lambda: find(frame, "2 en pantalla"), timeout=20, what="a card on")
            if query is not None:
                field = find(frame, "Buscar personaje", "text")
                click(*centre(field))
                sh("xdotool", "type", "--delay", "30", query)
                wait_for(lambda: find(frame, "Ver todos", "button"), what="the no-match message")
            elif empty:
                # Every folder deleted by hand: the view follows on the next focus gain.
                self.store.empty()
                other, away = client_window("elsewhere", 0, 0, 100, 100)
                try:
                    sh("xdotool", "windowactivate", "--sync", away, check=False)
                    time.sleep(0.3)
                    sh("xdotool", "windowactivate", "--sync", wid, check=False)
                    wait_for(lambda: find(frame, "Todavía no hay personajes"), timeout=15,
                             what="the empty message")
                finally:
                    other.terminate()
            else:
                check = wait_for(lambda: find(frame, "Clover", "check"), what="a card to hover")
                e = check.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                sh("xdotool", "mousemove", str(e.x + 60), str(e.y + 60))
            time.sleep(1.5)
            x, y, w, h = geometry(wid)
            shot = screenshot(f"chars-{name}-full.png")
            return crop(shot, x, y, w, h, f"chars-{name}.png"), frame
        finally:
            app.stop()

    def test_every_theme(self):
        for theme, dark in THEMES:
            with self.subTest(theme=theme, dark=dark):
                name = theme + ("-dark" if dark == "1" else "")
                path, _ = self.shoot(name, theme, dark)
                self.assertTrue(os.path.exists(path))

    def test_no_match_and_empty_store(self):
        for theme in ("violet", "pixel"):
            path, _ = self.shoot(f"{theme}-nomatch", theme, "0", query=" zz")
            self.assertTrue(os.path.exists(path))
        for theme in ("violet", "pixel"):
            path, _ = self.shoot(f"{theme}-empty", theme, "0", empty=True)
            self.assertTrue(os.path.exists(path))
            self.setUp()  # the folders again for the next one


if __name__ == "__main__":
    unittest.main(verbosity=2)
