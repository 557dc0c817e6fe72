"""The session's screen locker over D-Bus: while org.freedesktop.ScreenSaver says it is active,
no pet shows; when it ends, they come back. The locker here is ours, on a private session bus
(run with Debian's /usr/bin/python3, which has GLib's bindings)."""
import os
import sys
import threading
import time
import unittest

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from e2e import QUIET, App, wait_for, with_settings  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="GetActive"><arg type="b" direction="out"/></method>
  </interface>
</node>
"""


class Locker:
    """org.freedesktop.ScreenSaver on the session bus, answering GetActive with `active`."""

    def __init__(self):
        self.active = False
        self.asked = 0
        self.owned = threading.Event()
        self.loop = GLib.MainLoop()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()
        if not self.owned.wait(10):
            raise AssertionError("the locker's name was not granted on the session bus")

    def _run(self):
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]

        def call(conn, sender, path, iface, method, params, invocation):
            self.asked += 1
            invocation.return_value(GLib.Variant("(b)", (self.active,)))

        bus.register_object("/org/freedesktop/ScreenSaver", info, call, None, None)
        Gio.bus_own_name_on_connection(bus, "org.freedesktop.ScreenSaver", Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: self.owned.set(), None)
        self.loop.run()

    def stop(self):
        self.loop.quit()


class SessionLockerTest(unittest.TestCase):
    def test_pets_hide_while_the_session_locker_is_active(self):
        locker = Locker()
        app = App(with_settings(QUIET, pets='["ember","bramble"]'))
        try:
            shown = wait_for(lambda: (lambda p: p if len(p) == 2 else None)(app.pets()), timeout=30,
                             what="two pets")
            # The program asks the locker (setup confirmed before the locker turns on).
            wait_for(lambda: locker.asked > 0, timeout=10, what="the program to ask the locker")
            locker.active = True
            wait_for(lambda: not app.pets(), timeout=5, what="every pet hidden while locked")
            end = time.monotonic() + 2
            while time.monotonic() < end:  # and they stay hidden
                self.assertEqual(app.pets(), {})
                time.sleep(0.1)
            locker.active = False
            back = wait_for(lambda: (lambda p: p if len(p) == 2 else None)(app.pets()), timeout=5,
                            what="both pets back after the lock")
            self.assertEqual(sorted(back), sorted(shown))
            self.assertIsNone(app.proc.poll())
        finally:
            app.stop()
            locker.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
