"""Drives the real program at random for a soak run (see soak.sh), inside an X session that is
already up: drags, throws and pats on pets, their context menus with a random item, both
hotkeys, xlogo clients opened, moved, raised, maximised and closed under the pets, monitor
layouts changed with xrandr, and trundle:open-panel through a second start. Samples the RSS
(and, under the address sanitizer, the program's live heap), then judges the run and prints the
figures."""
import argparse
import glob
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from e2e import geometry, screen_size, search, sh, sprite_box  # noqa: E402

MENU = "Trundlings menu"
PANEL = "Trundlings"
# The only lines the log may hold after a run like this one.
EXPECTED_LOG = [re.compile(r"^\S+ \S+ \[main\] Segundo arranque: trundle:open-panel$")]


def status_kb(pid):
    """The process's sizes from /proc/PID/status in kB, by name (VmRSS, VmHWM, ...), in one read."""
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if rest.strip().endswith(" kB"):
                out[name] = int(rest.split()[0])
    return out


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.home = tempfile.mkdtemp(prefix="soak-home-", dir=args.out)
        self.dir = os.path.join(self.home, "app.trundle.trundlings")
        os.makedirs(self.dir)
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        ids = [("bramble", "ember")[i % 2] for i in range(args.pets)]
        # Lively pets that climb, split and chase; chatter on; as many as asked for.
        settings = {"maxPets": args.pets, "activity": "playful", "chatter": "often"}
        with open(os.path.join(self.dir, "store.json"), "w") as f:
            json.dump({"welcomeDone": "1", "pets": json.dumps(ids), "settings": json.dumps(settings)}, f)
        self.env = dict(os.environ, XDG_DATA_HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_RUNTIME_DIR=runtime)
        # Under the sanitizer a preloaded sampler (asan_heap_stats.c) writes the live heap here.
        self.heap_stats = None
        if args.heap_preload:
            self.heap_stats = os.path.join(args.out, "heap")
            self.env.update(LD_PRELOAD=args.heap_preload, TRUNDLE_HEAP_STATS=self.heap_stats)
        self.stderr = open(os.path.join(args.out, "stderr.log"), "w")
        self.proc = subprocess.Popen([args.exe], env=self.env, stdout=self.stderr, stderr=self.stderr)
        self.clients = []  # (process, window id)
        self.split = False
        self.warming = False
        self.counts = {}
        self.samples = []  # (seconds, VmRSS kB, peak kB, pets shown)
        self.peak_kb = 0  # the highest of every reading of the peak (see peak_reading)
        self.peak_lock = threading.Lock()
        self.heap = []  # (seconds, live heap kB), twice a second, under the sanitizer only
        self.actions = []  # (seconds, action) since the clock started
        self.rises = []  # (seconds, peak kB before, after): the peak's steps, sampled twice a second

    # --- what the program shows -------------------------------------------------------------
    def pets(self):
        out = []
        for wid in search("--onlyvisible", "--name", "^Trundle$"):
            g = geometry(wid)
            if g:
                out.append(g)
        return out

    def visible(self, title):
        for wid in search("--onlyvisible", "--name", f"^{title}$"):
            g = geometry(wid)
            if g:
                return wid, g
        return None

    def wait_visible(self, title, timeout=5.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.visible(title)
            if found:
                return found
            time.sleep(0.1)
        return None

    def pet_ids(self):
        return search("--onlyvisible", "--name", "^Trundle$")

    def body(self):
        """A random pet and a point on its body relative to its window, or None. Pets move:
        pointing relative to the window (xdotool mousemove --window) keeps the aim."""
        ids = self.pet_ids()
        if not ids:
            return None
        wid = self.rng.choice(ids)
        g = geometry(wid)
        if not g:
            return None
        x, y, side = sprite_box(g)
        return wid, x - g[0] + side // 2, y - g[1] + side * 3 // 4

    def point_at(self, target, *then):
        """Moves the pointer onto the pet, rests a moment, then does `then` (a click, a press)
        there. A press sent with the move itself came before the window knew the pointer was in
        it, and the pet never saw it: of 55 right clicks a run, 2 to 7 opened a menu. Returns
        whether the pointer was on the pet; when not (it walked off the point, or its window is
        not where its geometry said), nothing is pressed and the miss is counted."""
        wid, dx, dy = target
        sh("xdotool", "mousemove", "--window", wid, str(dx), str(dy), check=False)
        time.sleep(0.1)
        if self.mouse().get("WINDOW") != wid:
            self.counts["pointer missed the pet"] = self.counts.get("pointer missed the pet", 0) + 1
            return False
        sh("xdotool", *then, check=False)
        return True

    def mouse(self):
        """The pointer's place and the window under it, as xdotool names them (X, Y, WINDOW)."""
        out = sh("xdotool", "getmouselocation", "--shell")
        return dict(line.split("=", 1) for line in out.split() if "=" in line)

    def pointer(self):
        vals = self.mouse()
        return int(vals["X"]), int(vals["Y"])

    # --- actions ------------------------------------------------------------------------------
    def drag(self, throw):
        target = self.body()
        if not target:
            return
        w, h = screen_size()
        if not self.point_at(target, "mousedown", "1"):
            return
        at = self.pointer()
        tx, ty = self.rng.randrange(50, w - 50), self.rng.randrange(50, h - 150)
        steps = 3 if throw else 12
        for i in range(1, steps + 1):
            sh("xdotool", "mousemove", str(at[0] + (tx - at[0]) * i // steps), str(at[1] + (ty - at[1]) * i // steps))
            time.sleep(0.01 if throw else 0.05)
        if not throw:
            time.sleep(0.4)
        sh("xdotool", "mouseup", "1")

    def pat(self):
        target = self.body()
        if target:
            self.point_at(target, "click", "1")

    def menu(self):
        target = self.body()
        if not target:
            return
        if not self.point_at(target, "click", "3"):
            return
        found = self.wait_visible(MENU)
        if not found:
            return
        self.counts["menu shown"] = self.counts.get("menu shown", 0) + 1
        _, (x, y, w, h) = found
        # Rows: another one, remove this one | keep only this one, remove all | behaviours.
        # The two that remove many pets at once are left out: the run is about 20 pets at work,
        # and a roster that shrinks would hide growth in the RSS figures. When few are left
        # all the same, "another one" brings them back.
        row = (h - 2 * 9 - 2 * 5) / 5
        centres = {0: 5 + row * 0.5, 1: 5 + row * 1.5, 4: 5 + 18 + row * 4.5}
        few = len(self.pet_ids()) < self.args.pets - 2
        pick = 0 if few else self.rng.choice(sorted(centres))
        self.counts[f"menu item {pick}"] = self.counts.get(f"menu item {pick}", 0) + 1
        sh("xdotool", "mousemove", str(x + w // 2), str(round(y + centres[pick])), "click", "1")
        if pick == 4:  # the behaviours list: one of its rows, or Escape
            time.sleep(0.3)
            found = self.visible(MENU)
            if found and self.rng.random() < 0.8:
                _, (x, y, w, h) = found
                # Only below the five rows above the list: a row picked anywhere in the window
                # could land on "remove all" and empty the roster.
                top = round(5 + 18 + row * 5)
                if h - 8 > top:
                    sh("xdotool", "mousemove", str(x + w // 2), str(y + self.rng.randrange(top, h - 8)),
                       "click", "1")
        time.sleep(0.2)
        if self.visible(MENU):
            sh("xdotool", "key", "Escape", check=False)

    def hotkey(self):
        if self.rng.random() < 0.5:
            sh("xdotool", "key", "--clearmodifiers", "ctrl+alt+h")
            # Hidden for a moment; shown again by unhide() before the next action.
            time.sleep(self.rng.uniform(0.5, 2))
        else:
            sh("xdotool", "key", "--clearmodifiers", "ctrl+alt+p")

    def unhide(self):
        """Pets hidden by the hide hotkey come back, so the other actions find pets to work on.
        What is seen decides, not a count of presses (a press may land while a menu holds the
        keyboard)."""
        if self.pet_ids():
            return True
        sh("xdotool", "key", "--clearmodifiers", "ctrl+alt+h")
        end = time.monotonic() + 5
        while time.monotonic() < end:
            if self.pet_ids():
                self.counts["shown again"] = self.counts.get("shown again", 0) + 1
                return True
            time.sleep(0.1)
        return False

    def client(self):
        w, h = screen_size()
        live = [(p, wid) for p, wid in self.clients if p.poll() is None]
        self.clients = live
        choice = self.rng.choice(["open", "move", "raise", "maximise", "close"]) if live else "open"
        if choice == "open" and len(live) < 6:
            name = f"soak{self.rng.randrange(10 ** 6)}"
            p = subprocess.Popen(["xlogo", "-name", name, "-geometry",
                                  f"{self.rng.randrange(150, 500)}x{self.rng.randrange(100, 400)}"
                                  f"+{self.rng.randrange(0, w - 200)}+{self.rng.randrange(0, h - 200)}"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end = time.monotonic() + 5
            while time.monotonic() < end:
                ids = search("--onlyvisible", "--name", f"^{name}$")
                if ids:
                    self.clients.append((p, ids[0]))
                    break
                time.sleep(0.1)
            return
        if not live:
            return
        p, wid = self.rng.choice(live)
        if choice == "move":
            sh("wmctrl", "-i", "-r", wid, "-e",
               f"0,{self.rng.randrange(0, w - 200)},{self.rng.randrange(0, h - 200)},"
               f"{self.rng.randrange(150, 600)},{self.rng.randrange(100, 400)}", check=False)
        elif choice == "raise":
            sh("wmctrl", "-i", "-a", wid, check=False)
        elif choice == "maximise":
            sh("wmctrl", "-i", "-r", wid, "-b", "toggle,maximized_vert,maximized_horz", check=False)
        else:
            sh("wmctrl", "-i", "-c", wid, check=False)
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def monitors(self):
        w, h = screen_size()
        if self.split:
            sh("xrandr", "--delmonitor", "SOAK1", check=False)
            sh("xrandr", "--delmonitor", "SOAK2", check=False)
        else:
            cut = self.rng.randrange(w // 3, 2 * w // 3)
            sh("xrandr", "--setmonitor", "SOAK1", f"{cut}/0x{h}/0+0+0", "none", check=False)
            sh("xrandr", "--setmonitor", "SOAK2", f"{w - cut}/0x{h}/0+{cut}+0", "none", check=False)
        self.split = not self.split

    def open_panel(self):
        code = subprocess.run([self.args.exe], env=self.env, stdout=self.stderr, stderr=self.stderr,
                              timeout=120).returncode
        self.counts["second start exits"] = self.counts.get("second start exits", []) + [code]
        panel = self.wait_visible(PANEL, timeout=20)
        if panel:
            hold = self.rng.uniform(0.5, 3)
            # The warm-up's open stays for the longest hold, so that a whole panel, every card
            # and picture made, is in the first minute's figure.
            time.sleep(3 if self.warming else hold)
            sh("wmctrl", "-i", "-c", panel[0], check=False)

    # --- the run --------------------------------------------------------------------------------
    def peak_reading(self, status=None):
        """The peak RSS so far. The kernel brings its high-water mark (VmHWM) up to date only
        when memory is unmapped: after memory handed back another way (the allocator's trim
        after a panel closes) a reading can fall below a peak an earlier one showed. So every
        reading, of the mark and of the RSS, counts, the highest kept."""
        status = status or status_kb(self.proc.pid)
        reading = max(status.get("VmHWM", 0), status.get("VmRSS", 0))
        with self.peak_lock:  # the watcher and the sampler both read it
            self.peak_kb = max(self.peak_kb, reading)
            return self.peak_kb

    def sample(self, started):
        t = time.monotonic() - started
        status = status_kb(self.proc.pid)
        self.samples.append((t, status.get("VmRSS", 0), self.peak_reading(status), len(self.pet_ids())))

    def live_heap_kb(self):
        try:
            with open(f"{self.heap_stats}.{self.proc.pid}") as f:
                return int(f.read().split()[0]) // 1024
        except (OSError, ValueError, IndexError, TypeError):
            return None

    def watch_peak(self, stop):
        last = self.peak_reading()
        while not stop.wait(0.5) and self.proc.poll() is None:
            t = time.monotonic() - self.started
            heap = self.live_heap_kb() if self.heap_stats else None
            if heap is not None:
                self.heap.append((t, heap))
            now = self.peak_reading()
            if now - last >= 512 and t >= 0:
                self.rises.append((t, last, now))
            last = now

    def run(self):
        actions = [(self.drag, False, 3), (self.drag, True, 3), (self.pat, None, 3), (self.menu, None, 3),
                   (self.hotkey, None, 1), (self.client, None, 3), (self.monitors, None, 1),
                   (self.open_panel, None, 0.3)]
        weights = [a[2] for a in actions]
        end_wait = time.monotonic() + 120
        while len(self.pets()) < self.args.pets and time.monotonic() < end_wait and self.proc.poll() is None:
            time.sleep(0.5)
        print(f"pets at start: {len(self.pets())}", flush=True)
        # The peaks are watched from the warm-up on (its times count below zero), as the kernel's is.
        self.started = time.monotonic() + 3600
        stop = threading.Event()
        watcher = threading.Thread(target=self.watch_peak, args=(stop,), daemon=True)
        watcher.start()
        # Each kind of action twice before the clock starts: what a first use allocates for good
        # (the panel's fonts and styles, the menu window, a split monitor) is then part of the
        # first minute's figure, and growth after it is memory kept per action. The second round
        # is for the allocator: a use that comes while the last one's freed blocks are still
        # held back (the sanitizer's quarantine) takes fresh pages once, not on every use.
        self.warming = True
        for fn, arg, _ in actions * 2:
            # As in the run: pets the hide hotkey took away are on screen for the next action.
            self.unhide()
            try:
                fn() if arg is None else fn(arg)
            except (subprocess.SubprocessError, OSError, ValueError) as e:
                print(f"driver: warm-up {fn.__name__}: {e}", flush=True)
            time.sleep(0.3)
        self.warming = False
        if self.split:
            self.monitors()
        started = self.started = time.monotonic()
        last_sample = -10
        settled_open = False
        while time.monotonic() - started < self.args.seconds and self.proc.poll() is None:
            self.unhide()
            fn, arg, _ = self.rng.choices(actions, weights)[0]
            # The pets' own memory settles over the program's first minute or two, as caches fill
            # with the poses, texts and windows first met; the warm-up's panel opens stood on a
            # floor a few MiB lower than later ones (a panel costs the same 8 MiB each time). One
            # open near the end of the first minute puts a panel on the settled floor into the
            # first minute's figure, which the random choices may not have done by then.
            if not settled_open and time.monotonic() - started >= 50 and self.args.seconds > 60:
                settled_open = True
                fn, arg = self.open_panel, None
            name = fn.__name__ + ("" if arg is None else (" throw" if arg else " carry"))
            self.counts[name] = self.counts.get(name, 0) + 1
            self.actions.append((time.monotonic() - started, name))
            try:
                fn() if arg is None else fn(arg)
            except (subprocess.SubprocessError, OSError, ValueError) as e:
                self.counts["driver hiccups"] = self.counts.get("driver hiccups", 0) + 1
                print(f"driver: {name}: {e}", flush=True)
            time.sleep(self.rng.uniform(0.05, 0.6))
            if time.monotonic() - last_sample >= 5 and self.proc.poll() is None:
                self.sample(started)
                last_sample = time.monotonic()
        sh("xdotool", "mouseup", "1", check=False)
        stop.set()
        watcher.join()
        return self.judge(started)

    def judge(self, started):
        alive = self.proc.poll() is None
        if alive:
            self.sample(started)
            self.unhide()
            pets_end = len(self.pets())
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        else:
            pets_end = 0
        for p, _ in self.clients:
            if p.poll() is None:
                p.kill()
                p.wait()
        reports = glob.glob(os.path.join(self.args.out, "sanitizer*"))
        try:
            with open(os.path.join(self.dir, "trundlings.log"), encoding="utf-8") as f:
                log = f.read().splitlines()
        except OSError:
            log = []
        unexpected = [line for line in log if not any(p.match(line) for p in EXPECTED_LOG)]
        # The peak at the end of the first minute, then at the end of the run (the samples carry
        # the highest reading so far).
        after_minute = [s for s in self.samples if s[0] >= 60]
        base = after_minute[0][2] if after_minute else 0
        peak = self.samples[-1][2] if self.samples else 0
        growth = (peak - base) / base * 100 if base else float("nan")
        # The live heap's peak: over the first minute, and over the whole run.
        heap_base = max((kb for t, kb in self.heap if t <= 60), default=0)
        heap_peak = max((kb for _, kb in self.heap), default=0)
        heap_growth = (heap_peak - heap_base) / heap_base * 100 if heap_base else float("nan")

        print(f"seed: {self.args.seed}")
        print(f"ran: {time.monotonic() - started:.0f} s; actions: {json.dumps(self.counts, sort_keys=True)}")
        print(f"pets at the end: {pets_end}")
        print("samples (s: VmRSS MiB/peak MiB, pets shown): " +
              " ".join(f"{t:.0f}: {r / 1024:.0f}/{hw / 1024:.0f}, {n};" for t, r, hw, n in self.samples[::6]))
        # Each step of the peak with the actions of the 3 s before it: what made the memory rise.
        for t, before, after in self.rises:
            recent = [n for at, n in self.actions if t - 3 <= at <= t]
            print(f"peak rose at {t:.1f} s: {before / 1024:.1f} -> {after / 1024:.1f} MiB after {', '.join(recent) or 'nothing'}")
        print(f"peak RSS at 1 min {base / 1024:.1f} MiB, at the end {peak / 1024:.1f} MiB: growth {growth:.2f} %")
        if self.heap_stats:
            # The program's own memory under the sanitizer, whose bookkeeping is in the RSS too.
            # Peaks come with panel opens on top of what the pets hold at that moment; the
            # median of a minute shows whether what stays grows.
            def median(values):
                values = sorted(values)
                return values[len(values) // 2] if values else 0
            first = median([kb for t, kb in self.heap if 0 <= t <= 60])
            last = median([kb for t, kb in self.heap if t >= self.heap[-1][0] - 60]) if self.heap else 0
            print(f"live heap (sampled twice a second): peak in the first minute {heap_base / 1024:.1f} MiB, "
                  f"over the run {heap_peak / 1024:.1f} MiB ({heap_growth:+.2f} %); median of the first "
                  f"minute {first / 1024:.1f} MiB, of the last {last / 1024:.1f} MiB")
        print(f"log lines: {len(log)}, unexpected: {len(unexpected)}")
        for line in unexpected[:20]:
            print("  " + line)
        print(f"sanitizer reports: {reports}")
        checks = {"alive at the end": alive,
                  # Growth only means something while the pets are still at work.
                  "pets on screen at the end": pets_end >= self.args.pets - 2,
                  "no sanitizer report": not reports,
                  "only expected log lines": not unexpected}
        if self.args.rss_bar:
            checks["peak RSS growth under 5 %"] = base > 0 and growth < 5
        else:
            print("peak RSS growth: shown, judged on the plain build's run")
        for what, ok in checks.items():
            print(f"{'PASS' if ok else 'FAIL'}: {what}")
        return 0 if all(checks.values()) else 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--pets", type=int, default=20)
    ap.add_argument("--seconds", type=int, default=600)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rss-bar", action=argparse.BooleanOptionalAction, default=True,
                    help="judge the peak RSS growth (off for the sanitizer's build, whose own "
                         "bookkeeping grows)")
    ap.add_argument("--heap-preload", default="",
                    help="LD_PRELOAD for the program: the sanitizer's runtime and the heap sampler")
    args = ap.parse_args()
    sys.exit(Soak(args).run())


if __name__ == "__main__":
    main()
