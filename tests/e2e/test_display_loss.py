"""The display goes away under the running program (a user logging out): the X server is killed,
and the program must leave within 2 s on its own, by exit and not by a signal (so no core dump),
with store.json as it was. A later start on a new display works.

This test runs its own X servers (it kills them), so it needs no xsession.sh around it."""
import json
import os
import signal
import subprocess
import sys
import time
import unittest

from e2e import QUIET, App, search, sh, wait_for, with_settings

# Generous for a loaded machine, yet far below the time a hung program would take.
EXIT_BOUND = 2.0


def free_display():
    for n in range(150, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise AssertionError("no free display number")


class Session:
    """Xvfb with openbox: a small desktop this test may take away."""

    def __init__(self, owner):
        owner.sessions.append(self)
        self.display, self.wm = free_display(), None
        # -noreset: the server otherwise resets when its last client leaves (the readiness
        # probe below), and openbox, connecting just then, fails to open the display.
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1024x600x24", "-nolisten", "tcp", "-noreset"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = self.display
        wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0, timeout=30,
                 what="Xvfb")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wait_for(lambda: subprocess.run(["wmctrl", "-m"], capture_output=True).returncode == 0, timeout=30,
                 what="openbox")

    def kill(self, how):
        self.xvfb.send_signal(how)
        self.xvfb.wait()

    def close(self):
        for p in (self.wm, self.xvfb):
            if p and p.poll() is None:
                p.kill()
            if p:
                p.wait()
        # A killed server leaves its lock and socket behind.
        n = self.display[1:]
        for path in (f"/tmp/.X{n}-lock", f"/tmp/.X11-unix/X{n}"):
            try:
                os.remove(path)
            except OSError:
                pass


def pet_count(app):
    return len(app.pets())


class DisplayLossTest(unittest.TestCase):
    def setUp(self):
        self.sessions, self.apps, self.hogs = [], [], []

    def tearDown(self):
        for h in self.hogs:
            h.kill()
            h.wait()
        for a in self.apps:
            a.stop()
        for s in self.sessions:
            s.close()

    def session(self):
        return Session(self)

    def share_one_busy_core(self, pid):
        """Puts every thread of a process on one core, beside two programs that keep it busy."""
        core = max(os.sched_getaffinity(0))
        for _ in range(2):
            hog = subprocess.Popen([sys.executable, "-c", "while True: pass"])
            self.hogs.append(hog)
            os.sched_setaffinity(hog.pid, {core})
        threads, names = os.listdir(f"/proc/{pid}/task"), []
        for tid in threads:
            os.sched_setaffinity(int(tid), {core})
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                names.append(f.read().strip())
        self.assertIn("Thread (pooled)", names, "the panel's picture threads are there")
        self.assertEqual({c for t in threads for c in os.sched_getaffinity(int(t))}, {core})
        time.sleep(0.5)

    def test_killed_x_server_ends_the_program_cleanly_and_a_new_start_works(self):
        # How the display goes: a polite end and a sudden one; with pets only, and with the
        # panel and its many widgets open as well.
        # Last, the same on a core another program keeps busy: the panel's low-priority
        # picture threads must still get the turn they need to end.
        cases = [("SIGTERM, pets", signal.SIGTERM, False, False), ("SIGKILL, panel open", signal.SIGKILL, True, False),
                 ("SIGKILL, panel open, busy core", signal.SIGKILL, True, True)]
        for name, how, panel, busy in cases:
            with self.subTest(name):
                session = self.session()
                app = App(with_settings(QUIET, pets='["bramble", "bramble", "bramble"]'))
                self.apps.append(app)
                wait_for(lambda: pet_count(app) == 3, timeout=30, what="3 pet windows")
                if panel:
                    self.assertEqual(app.start_again(), 0)
                    wait_for(lambda: search("--onlyvisible", "--name", "^Trundlings$"), timeout=30, what="the panel")
                # What the program wrote while it started is the store it must leave behind.
                time.sleep(0.5)
                store_file = os.path.join(app.dir, "store.json")
                with open(store_file, "rb") as f:
                    before = f.read()

                if busy:
                    self.share_one_busy_core(app.proc.pid)
                session.kill(how)
                gone = time.monotonic()
                try:
                    code = app.proc.wait(timeout=EXIT_BOUND)
                except subprocess.TimeoutExpired:
                    self.fail(f"still running {EXIT_BOUND} s after the display went away")
                print(f"{name}: left after {time.monotonic() - gone:.3f} s with {code}")
                for h in self.hogs:
                    h.kill()
                self.assertGreaterEqual(code, 0, f"ended by signal {-code} (a crash) instead of an exit")

                with open(store_file, "rb") as f:
                    after = f.read()
                self.assertEqual(after, before, "store.json changed when the display went away")
                self.assertIsInstance(json.loads(after), dict)
                leftovers = [n for n in os.listdir(app.dir) if ".tmp-" in n]
                self.assertEqual(leftovers, [], "a half-written store was left behind")

                # A new display and a new start with the same data: pets come back, the stale
                # single-instance socket of the dead run does not swallow the start.
                self.session()
                again = App(data_dir=app.data_home)
                self.apps.append(again)
                wait_for(lambda: pet_count(again) == 3, timeout=30, what="the pets of a new start")
                self.assertIsNone(again.proc.poll(), "the new start keeps running")
                again.stop(keep=True)
                self.assertEqual(json.loads(app.store().get("pets", "[]")), ["bramble"] * 3)


if __name__ == "__main__":
    unittest.main(verbosity=2)
