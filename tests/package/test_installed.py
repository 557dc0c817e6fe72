"""An installed copy: `cmake --install` into a fresh prefix and started from there, as the menu
launcher would. One pet appears, the user's store is seeded from share/, the pet's window carries
the launcher's StartupWMClass, and nothing is written into the prefix."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e  # noqa: E402
from e2e import App, sh, wait_for  # noqa: E402

BUILD = os.environ.get("TRUNDLE_BUILD", "")
APP_ID = "app.trundle.trundlings"


def files_under(root, with_folders=False):
    out = []
    for d, folders, files in os.walk(root):
        out += [os.path.relpath(os.path.join(d, f), root) for f in files]
        if with_folders:
            out += [os.path.relpath(os.path.join(d, f), root) + "/" for f in folders]
    return sorted(out)


class InstalledTest(unittest.TestCase):
    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="trundle-prefix-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix], check=True,
                       capture_output=True)
        self.app = None

    def tearDown(self):
        if self.app:
            self.app.stop()
        shutil.rmtree(self.prefix, ignore_errors=True)

    def test_first_start_of_an_installed_copy(self):
        installed = files_under(self.prefix, with_folders=True)
        e2e.EXE = os.path.join(self.prefix, "bin", "trundlings")
        self.app = App()
        pets = wait_for(self.app.pets, what="a pet window")
        self.assertEqual(len(pets), 1, pets)

        store = os.path.join(self.app.dir, "characters")
        self.assertEqual(sorted(os.listdir(store)), ["bramble", "ember"])
        shipped = os.path.join(self.prefix, "share", "trundlings", "characters")
        for cid in ("bramble", "ember"):
            self.assertEqual(files_under(os.path.join(store, cid)), files_under(os.path.join(shipped, cid)))
        with open(os.path.join(self.app.dir, "seeded-characters.json")) as f:
            self.assertEqual(json.load(f), ["bramble", "ember"])

        # The launcher's StartupWMClass is the class of the program's windows.
        wid = next(iter(pets))
        wm_class = sh("xprop", "-id", wid, "WM_CLASS").split("=", 1)[1]
        classes = [c.strip().strip('"') for c in wm_class.split(",")]
        with open(os.path.join(self.prefix, "share", "applications", APP_ID + ".desktop")) as f:
            wanted = [ln.split("=", 1)[1].strip() for ln in f if ln.startswith("StartupWMClass=")]
        self.assertEqual(len(wanted), 1)
        self.assertEqual(classes[-1], wanted[0], wm_class)

        self.app.stop(keep=True)
        self.assertEqual(files_under(self.prefix, with_folders=True), installed, "the program wrote into its prefix")
        shutil.rmtree(self.app.data_home, ignore_errors=True)
        self.app = None


if __name__ == "__main__":
    unittest.main(verbosity=2)
