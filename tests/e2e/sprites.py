"""What a pet window shows, read from a screenshot: a character's frames decoded with
ImageMagick, scaled the way the program scales them (nearest neighbour), mirrored or not, and
compared pixel by pixel with the screen."""
import functools
import json
import os
import subprocess

from e2e import EXE


def rgba(*convert_args):
    """The raw RGBA bytes of what ImageMagick's convert makes of its arguments."""
    return subprocess.run(["convert", *convert_args, "-depth", "8", "rgba:-"],
                          check=True, capture_output=True).stdout


class Character:
    """A shipped character's frames (from the store beside the executable): name -> (w, h, RGBA)."""

    def __init__(self, char_id):
        folder = os.path.join(os.path.dirname(EXE), "characters", char_id)
        with open(os.path.join(folder, "character.json"), encoding="utf-8") as f:
            doc = json.load(f)
        self.id = char_id
        self.facing = doc.get("facing", "right")
        self.animations = {k: list(a["frames"]) for k, a in doc["animations"].items()}
        names = sorted({n for a in doc["animations"].values() for n in a["frames"]})
        paths = [os.path.join(folder, n) for n in names]
        sizes = subprocess.run(["identify", "-format", "%w %h\n", *paths], check=True,
                               capture_output=True, text=True).stdout.split("\n")
        data = rgba(*paths, "-background", "none", "-append")
        self.frames = {}
        width = max(int(s.split()[0]) for s in sizes if s)
        offset = 0
        for name, size in zip(names, sizes):
            w, h = (int(v) for v in size.split())
            rows = [data[(offset + y) * width * 4:(offset + y) * width * 4 + w * 4] for y in range(h)]
            self.frames[name] = (w, h, b"".join(rows))
            offset += h


@functools.lru_cache(maxsize=None)
def character(char_id):
    """A shipped character's frames, decoded once per run."""
    return Character(char_id)


def _axis(n, side, mirror):
    """(screen offset, frame index) for each sprite pixel along one axis that lies wholly
    inside one frame pixel: there any nearest-neighbour rounding gives the same answer."""
    out = []
    for d in range(side):
        a, b = d * n // side, ((d + 1) * n - 1) // side
        if a == b:
            out.append((side - 1 - d if mirror else d, a))
    return out


class Shot:
    """One rectangle of a screenshot as rows of RGB triples."""

    def __init__(self, path, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h
        data = rgba(path, "-crop", f"{w}x{h}+{x}+{y}", "+repage")
        if len(data) != w * h * 4:
            raise AssertionError(f"the screenshot does not hold {w}x{h}+{x}+{y}")
        self.px = [tuple(data[i:i + 3]) for i in range(0, len(data), 4)]

    def at(self, x, y):
        return self.px[(y - self.y) * self.w + (x - self.x)]


def _expectations(frame, side, mirror):
    """([(dx, dy, rgb)] of opaque frame pixels, [(dx, dy)] of fully clear ones)."""
    w, h, data = frame
    opaque, clear = [], []
    for dy, sy in _axis(h, side, False):
        for dx, sx in _axis(w, side, mirror):
            i = (sy * w + sx) * 4
            alpha = data[i + 3]
            if alpha == 255:
                opaque.append((dx, dy, tuple(data[i:i + 3])))
            elif alpha == 0:
                clear.append((dx, dy))
    return opaque, clear


_cache = {}


def _expect(character, name, side, mirror):
    key = (character.id, name, side, mirror)
    if key not in _cache:
        _cache[key] = _expectations(character.frames[name], side, mirror)
    return _cache[key]


def background(shot, x, y, side):
    """The colour behind the sprite, read on the row just above its square (no bubble shows in
    these tests, so that row lies outside the window); it must be one colour."""
    row = {shot.at(x + i, y - 1) for i in range(side)}
    if len(row) != 1:
        raise AssertionError(f"the background above the sprite is not one colour: {sorted(row)[:5]}")
    return row.pop()


def matches(shot, character, xs, y, side, bg):
    """Every (frame name, mirrored, x) for which the sprite square at (x, y), x in xs, shows that
    frame exactly: each opaque frame pixel in its own colour and each clear one as `bg`."""
    found = []
    for name in character.frames:
        for mirror in (False, True):
            opaque, clear = _expect(character, name, side, mirror)
            if len(opaque) < 20:
                continue  # too little ink to tell anything
            for x in xs:
                if all(shot.at(x + dx, y + dy) == rgb for dx, dy, rgb in opaque) and \
                        all(shot.at(x + dx, y + dy) == bg for dx, dy in clear):
                    found.append((name, mirror, x))
    return found
