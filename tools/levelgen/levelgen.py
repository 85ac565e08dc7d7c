"""Building blocks for the route files in data/levels: a closed main line laid out as a polygon
with rounded corners, a height profile along it, passing loops and sidings that leave and rejoin
it at shared control points, a second line beside it for the opposing traffic, stations on its
straights, and the ground the game will make (its noise and the track corridor), so that water
and landmarks can be put where they fit.

Python 3 standard library only. routes.py describes the routes and writes the files.
"""

import json
import math

# ---------------------------------------------------------------------------------------------
# The game's ground noise (the same permutation and gradients), for placing things on it.

_PERM = [
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142,
    8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203,
    117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165,
    71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41,
    55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89,
    18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250,
    124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189,
    28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9,
    129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34,
    242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31,
    181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114,
    67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180]


def _p(i):
    return _PERM[i & 255]


def _grad(h, x, y):
    return [x + y, -x + y, x - y, -x - y, x, -x, y, -y][h & 7]


def perlin(x, y):
    fx, fy = math.floor(x), math.floor(y)
    xi, yi = int(fx), int(fy)
    dx, dy = x - fx, y - fy
    fade = lambda t: t * t * t * (t * (t * 6 - 15) + 10)
    u, v = fade(dx), fade(dy)
    aa, ab = _p(_p(xi) + yi), _p(_p(xi) + yi + 1)
    ba, bb = _p(_p(xi + 1) + yi), _p(_p(xi + 1) + yi + 1)
    lerp = lambda a, b, t: a + (b - a) * t
    n = lerp(lerp(_grad(aa, dx, dy), _grad(ba, dx - 1, dy), u), lerp(_grad(ab, dx, dy - 1), _grad(bb, dx - 1, dy - 1), u), v)
    return min(1.0, max(0.0, 0.5 + 0.5 * n))


def smoothstep(a, b, t):
    t = min(1.0, max(0.0, t))
    t = t * t * (3 - 2 * t)
    return a + (b - a) * t


# ---------------------------------------------------------------------------------------------
# The main line: a polygon with rounded corners.

class Loop:
    """A closed line through corner points, each corner rounded with its own radius.

    Distance 0 lies on the straight from corner 0 to corner 1, `start` units after the end of
    corner 0's curve. Heights follow `profile`: (distance, height) keys eased into each other."""

    def __init__(self, corners, start=0.0):
        self.pieces = []  # ("line", a, b) or ("arc", centre, radius, a0, sweep)
        n = len(corners)
        ends = []
        for i in range(n):
            px, pz, r = corners[i]
            ax, az, _ = corners[i - 1]
            bx, bz, _ = corners[(i + 1) % n]
            din = _unit(px - ax, pz - az)
            dout = _unit(bx - px, bz - pz)
            turn = math.atan2(din[0] * dout[1] - din[1] * dout[0], din[0] * dout[0] + din[1] * dout[1])
            t = r * math.tan(abs(turn) / 2)
            a = (px - din[0] * t, pz - din[1] * t)
            b = (px + dout[0] * t, pz + dout[1] * t)
            # The centre lies on the inside of the turn.
            side = 1 if turn > 0 else -1
            normal = (-din[1] * side, din[0] * side)
            centre = (a[0] + normal[0] * r, a[1] + normal[1] * r)
            a0 = math.atan2(a[1] - centre[1], a[0] - centre[0])
            ends.append((a, b, centre, r, a0, turn, t))
        for i in range(n):
            a, b, centre, r, a0, turn, t = ends[i]
            nxt = ends[(i + 1) % n]
            edge = math.dist(corners[i][:2], corners[(i + 1) % n][:2])
            if t + nxt[6] > edge + 1e-6:
                raise ValueError("corners %d and %d are too close for their radii" % (i, (i + 1) % n))
            self.pieces.append(("line", b, nxt[0]))
            self.pieces.append(("arc", nxt[2], nxt[3], nxt[4], nxt[5]))
        self.lengths = [self._piece_length(p) for p in self.pieces]
        self.length = sum(self.lengths)
        self.start = start
        self.profile = [(0.0, 0.0)]

    @staticmethod
    def _piece_length(p):
        if p[0] == "line":
            return math.dist(p[1], p[2])
        return abs(p[4]) * p[2]

    def flat(self, d):
        """(x, z, heading x, heading z, curve radius or None) at distance d."""
        d = (d + self.start) % self.length
        for p, l in zip(self.pieces, self.lengths):
            if d <= l or p is self.pieces[-1]:
                if p[0] == "line":
                    k = d / l if l > 0 else 0
                    dx, dz = _unit(p[2][0] - p[1][0], p[2][1] - p[1][1])
                    return (p[1][0] + (p[2][0] - p[1][0]) * k, p[1][1] + (p[2][1] - p[1][1]) * k, dx, dz, None)
                _, c, r, a0, sweep = p
                a = a0 + math.copysign(d / r, sweep)
                x, z = c[0] + r * math.cos(a), c[1] + r * math.sin(a)
                s = 1 if sweep > 0 else -1
                return (x, z, -math.sin(a) * s, math.cos(a) * s, r)
            d -= l
        raise AssertionError

    def height(self, d):
        keys = self.profile
        d %= self.length
        for (d0, y0), (d1, y1) in zip(keys, keys[1:] + [(self.length, keys[0][1])]):
            if d0 <= d <= d1:
                return smoothstep(y0, y1, (d - d0) / (d1 - d0) if d1 > d0 else 0)
        return keys[0][1]

    def point(self, d):
        x, z, hx, hz, _ = self.flat(d)
        return (x, self.height(d), z)

    def right(self, d):
        _, _, hx, hz, _ = self.flat(d)
        return (hz, -hx)

    def is_straight(self, d0, d1):
        return all(self.flat(d)[4] is None for d in _steps(d0, d1, 5.0))

    def max_grade(self):
        return max(abs(self.height(d + 10) - self.height(d)) / 10 for d in _steps(0, self.length, 10))

    def min_radius(self):
        return min(p[2] for p in self.pieces if p[0] == "arc")


def _unit(x, z):
    l = math.hypot(x, z)
    return (x / l, z / l)


def _steps(a, b, step):
    n = max(1, int(math.ceil((b - a) / step)))
    return [a + (b - a) * i / n for i in range(n + 1)]


def r3(v):
    return [round(c, 3) for c in v]


# ---------------------------------------------------------------------------------------------
# The opposing traffic's line.

TRACK_SPACING = 4.5      # centre to centre of two tracks side by side
# How far out the second line keeps where something stands beside the main line (from the main
# line's centre): the tunnel and viaduct meshes are a single track's width, so the second track
# gets its own bore and deck beside them; underground halls sit wall to wall.
KEEP_OUT = {"tunnel": 11.0, "viaduct": 6.8, "trestle": 5.0, "undergroundHall": 18.0}
PLATFORM_GAP = 3.2       # island platform edge to the second track's centre: room for the signs on it
LINE_KINDS = ("viaduct", "trestle", "cover", "undergroundHall", "tunnelLights")  # props drawn along a line
EASE = 110.0             # half the length over which the line swings out or in
STEP = 1.0               # the grid the line's offset is worked out on
POINT_SPACING = 20.0     # between the line's control points
CURVE_MARGIN = 1.03      # the game's curve through the points bends a little tighter than the line drawn here
LINESIDE_CLEARANCE = 3.0  # a fence or a telegraph pole from the opposing line's centre
# An opposite train's stop board this far beyond the middle of the platform. A train brakes from
# the level's station radius (4 to 30) short of the first trigger it meets and stands about 20
# further on; it leaves at 10 and takes stations again 50 on. Here it stands alongside the
# platform and is clear of both the board and the platform's own trigger when it looks again,
# so that it never stops twice at one station.
BOARD_PAST = 5.0


class UpLine:
    """The opposing traffic's line: main-line distance d maps to the point `offset(d)` to the
    `side` of the main line at d. It runs the other way round: its point O0 stands beside main
    distance 0 and its distances grow as the main line's fall, so that a train running forward
    on it meets the player's train."""

    def __init__(self, level, side, spacing, start, extra, ease):
        self.level, self.side, self.spacing, self.start, self.extra, self.ease = level, side, spacing, start, extra, ease
        self._key = None

    # --- where it keeps out ---
    def _stretches(self):
        """(from, to, offset) main-line stretches where the line must stand at least `offset` out."""
        lv, out = self.level, list(self.extra)
        for name, pts, rejoin in lv.branches:
            if (pts[1][1] > 0) == (self.side > 0):
                reach = max(abs(o) for _, o in pts)
                out.append((pts[0][0], pts[-1][0] + (0 if rejoin else 8.0), reach + self.spacing))
        for st in lv.stations:
            if st["spline"] == "MainSpline" and (st["side"] == "right") == (self.side > 0):
                edge = st.get("offset", 2.2) + st.get("width", 4.0)
                half = st["length"] / 2 + 10.0
                out.append((st["distance"] - half, st["distance"] + half, edge + PLATFORM_GAP))
        for t in lv.tunnels:
            out.append((t["from"] - 5.0, t["to"] + 5.0, KEEP_OUT["tunnel"]))
        for p in lv.props:
            if p.get("spline") == "MainSpline" and p["kind"] in KEEP_OUT:
                out.append((p["from"], p["to"], KEEP_OUT[p["kind"]]))
        return out

    def _profile(self):
        """The offset on a grid of STEP along the main line: every stretch held at its offset,
        widened by the ease each side and then smoothed with a raised cosine as wide, so that the
        line is never nearer than a stretch asks and bends no tighter than the main line's curves
        allow (a swing of 13.5 units over 2 * 110 bends at a radius of about 570)."""
        key = self.level._layout_key()
        if self._key == key:
            return self._offsets
        L = self.level.loop.length
        n = int(math.ceil(L / STEP))
        need = [self.spacing] * n
        h = int(self.ease / STEP)
        for a, b, o in self._stretches():
            for i in range(int(math.floor(a / STEP)) - h, int(math.ceil(b / STEP)) + h + 1):
                need[i % n] = max(need[i % n], o)
        kernel = [1 + math.cos(math.pi * k / h) for k in range(-h, h + 1)]
        total = sum(kernel)
        self._offsets = [sum(kernel[k + h] * need[(i + k) % n] for k in range(-h, h + 1)) / total for i in range(n)]
        self._key = key
        self._lengths = None
        return self._offsets

    def check_lineside(self):
        """Fences and wires along the main line on this line's side must stand clear of it."""
        for g in self.level.scenery:
            if g.get("spline") != "MainSpline" or (g.get("side") == "right") != (self.side > 0):
                continue
            for d in _steps(g["from"], g["to"], 5.0):
                if self.offset(d) > g["offset"] - LINESIDE_CLEARANCE:
                    raise ValueError("%s: %s at %.0f stands %.1f units from the opposing line" %
                                     (self.level.name, g["name"], d, g["offset"] - self.offset(d)))

    def offset(self, d):
        """Distance from the main line's centre at main distance d (always positive)."""
        offs = self._profile()
        n = len(offs)
        x = (d % self.level.loop.length) / STEP
        i = int(math.floor(x))
        k = x - i
        return offs[i % n] * (1 - k) + offs[(i + 1) % n] * k

    def point(self, d):
        x, y, z = self.level.loop.point(d)
        rx, rz = self.level.loop.right(d)
        o = self.offset(d) * self.side
        return (x + rx * o, y, z + rz * o)

    def samples(self, step):
        return [self.point(d) for d in _steps(0, self.level.loop.length, step)]

    # --- distances along it ---
    def _cumulative(self):
        self._profile()
        if self._lengths is None:
            L = self.level.loop.length
            ds = _steps(0, L, 0.5)
            pts = [self.point(d) for d in ds]
            acc = [0.0]
            for p, q in zip(pts, pts[1:]):
                acc.append(acc[-1] + math.dist(p, q))
            self._grid, self._lengths = ds, acc
        return self._grid, self._lengths

    def length(self):
        return self._cumulative()[1][-1]

    def distance(self, d):
        """The line's own distance beside main-line distance d."""
        ds, acc = self._cumulative()
        L = self.level.loop.length
        d %= L
        step = ds[1] - ds[0]
        i = min(len(ds) - 2, int(d / step))
        k = (d - ds[i]) / step
        along = acc[i] + (acc[i + 1] - acc[i]) * k
        return (acc[-1] - along) % acc[-1]

    def stretch(self, a, b):
        """The line's own (from, to) beside main-line stretch a..b (a < b)."""
        lo, hi = self.distance(b), self.distance(a)
        if hi <= lo:  # a stretch that starts at main distance 0 ends at the line's far end
            hi = self.length()
        # The game's curve through the points comes out a little shorter than this measure.
        lo, hi = round(max(lo, 1.0), 1), min(hi, self.length() - 3.0)
        # The game samples a stretch every 2 units from its start; a whole number of samples
        # puts the last one on the stretch's end, where a hill over a tunnel ends square.
        return lo, round(lo + 2 * math.floor((hi - lo) / 2), 1)

    # --- the file ---
    def spline(self):
        """The closed spline, its points in its own running order: evenly spaced, since the
        game's curve through unevenly spaced points overshoots where a bend begins."""
        L = self.level.loop.length
        n = int(round(L / POINT_SPACING))
        run = [L * i / n for i in range(n)]
        run = run[:1] + run[:0:-1]
        return {"name": "OppositeLine", "closed": True,
                "points": [{"name": "O%d" % i, "position": r3(self.point(d))} for i, d in enumerate(run)]}

    def check_curves(self, allowed):
        """The line, swings included, bends no tighter than the level allows."""
        L = self.level.loop.length
        for d in _steps(0, L, 4.0):
            a, b, c = self.point(d - 7.5), self.point(d), self.point(d + 7.5)
            cross = abs((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]))
            r = math.dist(a, b) * math.dist(b, c) * math.dist(c, a) / (2 * cross) if cross > 1e-9 else math.inf
            if r < allowed * CURVE_MARGIN:
                raise ValueError("%s: the opposing line bends at a radius of %.0f beside main distance %.0f (%.0f allowed)"
                                 % (self.level.name, r, d, allowed))

    def start_place(self):
        d = self.start if self.start is not None else self.level.loop.length / 2
        return {"spline": "OppositeLine", "distance": round(self.distance(d), 1), "direction": "forward"}

    def tunnels(self):
        out = []
        for t in self.level.tunnels:
            a, b = self.stretch(t["from"], t["to"])
            out.append({"name": t["name"] + " Up", "spline": "OppositeLine", "from": a, "to": b})
        return out

    def props(self):
        """The raised decks, tunnel hills, halls and lights of the main line, again along this line."""
        out = []
        for p in self.level.props:
            if p.get("spline") == "MainSpline" and p["kind"] in LINE_KINDS:
                q = dict(p, name=p["name"] + " Up", spline="OppositeLine")
                q["from"], q["to"] = self.stretch(p["from"], p["to"])
                out.append(q)
        return out

    def stop_boards(self):
        """A stop at every main-line station, BOARD_PAST beyond the middle of its platform."""
        length = self.length()
        return [{"station": st["name"], "spline": "OppositeLine",
                 "distance": round((self.distance(st["distance"]) + BOARD_PAST) % length, 1)}
                for st in self.level.stations if st["spline"] == "MainSpline"]


# ---------------------------------------------------------------------------------------------
# A level being put together.

class Level:
    def __init__(self, name, loop):
        self.name = name
        self.loop = loop
        self.forced = set()      # main-line distances that must carry a control point
        self.branches = []       # (name, closed, points as (d, offset), end junction?)
        self.stations = []
        self.tunnels = []
        self.scenery = []
        self.props = []
        self.buffer_stops = []
        self.terrain = None
        self.sky = None
        self.sun = None
        self.camera = None
        self.up_line = None      # the opposing traffic's own line, see opposite_line()
        self.subway = None
        self.lineside = None     # fills in the lineside of the finished file (lineside.py)
        self.min_curve = None

    # --- track ---
    def passing_loop(self, name, d0, d1, offset=5.0, ramp=120.0):
        """A second track beside the main line from d0 to d1, joined at both ends."""
        pts = []
        for d in _steps(d0, d0 + ramp, 20.0) + _steps(d0 + ramp, d1 - ramp, 50.0)[1:-1] + _steps(d1 - ramp, d1, 20.0):
            k = min(1.0, (d - d0) / ramp, (d1 - d) / ramp)
            pts.append((d, offset * 0.5 * (1 - math.cos(math.pi * max(0.0, k)))))
        self.forced.update([d0, d1])
        self.branches.append((name, pts, True))

    def siding(self, name, d0, length, offset=5.0, ramp=120.0):
        """A dead-end track leaving the main line at d0 and running beside it, with a buffer stop."""
        pts = []
        for d in _steps(d0, d0 + ramp, 20.0) + _steps(d0 + ramp, d0 + ramp + length, 40.0)[1:]:
            k = min(1.0, (d - d0) / ramp)
            pts.append((d, offset * 0.5 * (1 - math.cos(math.pi * k))))
        self.forced.add(d0)
        self.branches.append((name, pts, False))
        self.buffer_stops.append({"name": name + " Buffer", "spline": name, "end": "last"})

    def station(self, name, d, side, length=120.0, **extra):
        assert self.loop.is_straight(d - length / 2 - 5, d + length / 2 + 5), name + " is not on a straight"
        self.stations.append(dict({"name": name, "spline": "MainSpline", "distance": round(d, 1), "side": side,
                                   "length": length}, **extra))

    def tunnel(self, name, d0, d1):
        self.tunnels.append({"name": name, "spline": "MainSpline", "from": round(d0, 1), "to": round(d1, 1)})

    def opposite_line(self, side, start=None, spacing=TRACK_SPACING, extra=(), ease=None):
        """The opposing traffic's own closed line beside the main line on `side` ("right" or
        "left"), run the other way round; the opposite train starts on it at main-line distance
        `start` (half way round by default). It keeps `spacing` from the main line and swings
        out round whatever stands on its side: the loops and sidings there, platforms there
        (which become island platforms between the two tracks), tunnel bores, viaduct decks and
        underground halls. `extra`: (from, to, offset) stretches where it must keep further
        out; `ease`: half the length of its swings (longer for big swings near bends)."""
        self.up_line = UpLine(self, 1 if side == "right" else -1, spacing, start, list(extra), ease or EASE)

    def beside(self, d, offset):
        """(x, z) `offset` units to the right of the main line at d (negative: left)."""
        x, _, z = self.loop.point(d)
        rx, rz = self.loop.right(d)
        return (x + rx * offset, z + rz * offset)

    def _main_points(self):
        L = self.loop.length
        ds = set()
        for d in self._sample_distances():
            if all(abs(d - f) > 12.0 for f in self.forced):
                ds.add(round(d, 3))
        ds.update(round(f, 3) for f in self.forced)
        return sorted(d for d in ds if d < L - 1.0)

    def _sample_distances(self):
        out, d = [], 0.0
        while d < self.loop.length - 1e-6:
            out.append(d)
            r = self.loop.flat(d + 1.0)[4]
            d += 40.0 if r is None else min(40.0, max(8.0, r * 0.12))
        return out

    # --- ground ---
    def natural(self, x, z):
        t = self.terrain
        h = t["baseHeight"]
        for i, o in enumerate(t.get("octaves", [])):
            shift = 17.31 * (t.get("seed", 0) % 1000) + 53.7 * i
            h += o["amplitude"] * (2 * perlin(x / o["scale"] + shift, z / o["scale"] - shift) - 1)
        return t["origin"][1] + h

    def track_distance(self, x, z):
        """Ground-plane distance from (x, z) to the main line and the rail height there."""
        best, y = 1e9, 0.0
        for d in self._track_samples():
            px, py, pz = d
            dd = math.hypot(px - x, pz - z)
            if dd < best:
                best, y = dd, py
        return best, y

    def _track_samples(self):
        key = self._layout_key()
        if getattr(self, "_samples_key", None) != key:
            self._samples = [self.loop.point(d) for d in _steps(0, self.loop.length, 6.0)]
            if self.up_line:
                self._samples += self.up_line.samples(6.0)
            self._samples_key = key
        return self._samples

    def _layout_key(self):
        return (len(self.stations), len(self.branches), len(self.tunnels), len(self.props), self.up_line is not None)

    def ground(self, x, z):
        """The ground the builder will make at (x, z): the noise, eased into the rail bed."""
        c = self.terrain.get("corridor", {})
        half, blend = c.get("halfWidth", 8.0), c.get("blend", 60.0)
        h = self.natural(x, z)
        dist, y = self.track_distance(x, z)
        if dist <= half:
            return y
        if dist < half + blend:
            return smoothstep(y, h, (dist - half) / blend)
        return h

    def water(self, name, lo, hi, depth=5.0, below=0.6, shore=20.0, **extra):
        """A lake or harbour basin over a rectangle whose rim stays above the water: the water
        lies `below` under the lowest ground on the rim."""
        rim = []
        for x in _steps(lo[0], hi[0], 10.0):
            rim += [self.ground(x, lo[1]), self.ground(x, hi[1])]
        for z in _steps(lo[1], hi[1], 10.0):
            rim += [self.ground(lo[0], z), self.ground(hi[0], z)]
        level = round(min(rim) - below, 2)
        g = dict({"name": name, "kind": "water", "min": r3(lo), "max": r3(hi), "level": level, "depth": depth,
                  "shore": shore}, **extra)
        self.props.append(g)
        return level

    # --- output ---
    def to_json(self):
        loop = self.loop
        main_ds = self._main_points()
        index_of = {}
        points = []
        for i, d in enumerate(main_ds):
            index_of[round(d, 3)] = "P%d" % i
            points.append({"name": "P%d" % i, "position": r3(loop.point(d))})
        splines = [{"name": "MainSpline", "closed": True, "points": points}]
        junctions = []
        letter = iter("LMNOQRSTUVW")
        for name, pts, rejoin in self.branches:
            prefix = next(letter)
            bp = []
            for i, (d, off) in enumerate(pts):
                x, y, z = loop.point(d)
                rx, rz = loop.right(d)
                bp.append({"name": "%s%d" % (prefix, i), "position": r3((x + rx * off, y, z + rz * off))})
            if not rejoin:
                pass
            # The junction points must be the very points of the main line.
            bp[0]["position"] = points[main_ds.index(round(pts[0][0], 3))]["position"]
            junctions.append(["MainSpline:" + index_of[round(pts[0][0], 3)], name + ":" + bp[0]["name"]])
            if rejoin:
                bp[-1]["position"] = points[main_ds.index(round(pts[-1][0], 3))]["position"]
                junctions.append(["MainSpline:" + index_of[round(pts[-1][0], 3)], name + ":" + bp[-1]["name"]])
            splines.append({"name": name, "closed": False, "points": bp})
        radii = [loop.min_radius()]
        min_curve = self.min_curve if self.min_curve else math.floor(min(radii) * 0.75)
        if self.up_line:
            self.up_line.check_lineside()
            self.up_line.check_curves(min_curve)
            splines.append(self.up_line.spline())
        out = {
            "name": self.name,
            "minCurveRadius": min_curve,
            "mainLineLength": round(loop.length, 1),
            "terrain": self.terrain,
            "splines": splines,
            "junctions": junctions,
            "stations": self.stations,
        }
        if self.buffer_stops:
            out["bufferStops"] = self.buffer_stops
        tunnels = self.tunnels + (self.up_line.tunnels() if self.up_line else [])
        if tunnels:
            out["tunnels"] = tunnels
        out["scenery"] = self.scenery
        out["sky"] = self.sky
        out["sun"] = self.sun
        if self.up_line:
            out["oppositeTrain"] = self.up_line.start_place()
        out["cameras"] = [self.camera]
        features = {}
        props = self.props + (self.up_line.props() if self.up_line else [])
        if props:
            features["props"] = props
        if self.up_line:
            features["stopBoards"] = self.up_line.stop_boards()
        if self.subway:
            features["subway"] = self.subway
        if features:
            out["features"] = features
        if self.lineside:
            self.lineside(out)
        return out

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            json.dump(self.to_json(), f, indent=1, ensure_ascii=False)
            f.write("\n")


def terrain_box(loop, margin, resolution_step=4.0, height=200.0, base=30.0, **rest):
    """A terrain that covers the line with `margin` to spare, about `resolution_step` units a sample."""
    xs = [loop.point(d)[0] for d in _steps(0, loop.length, 10)]
    zs = [loop.point(d)[2] for d in _steps(0, loop.length, 10)]
    x0, x1 = min(xs) - margin, max(xs) + margin
    z0, z1 = min(zs) - margin, max(zs) + margin
    size = max(x1 - x0, z1 - z0)
    res = int(size / resolution_step) + 1
    t = {"origin": [round(x0), -base, round(z0)], "size": [round(x1 - x0), height, round(z1 - z0)],
         "resolution": min(res, 801), "alphamapResolution": min(res, 801), "baseHeight": base}
    t.update(rest)
    return t


def straights(loop):
    """The straights of a loop as (from, to) distances along it."""
    out, d = [], -loop.start
    for p, l in zip(loop.pieces, loop.lengths):
        if p[0] == "line":
            a, b = d, d + l
            out.append((a % loop.length, (a % loop.length) + l))
        d += l
    return out


def scatter(seed, count, lo, hi, lo_scale=0.8, hi_scale=1.2):
    return {"seed": seed, "count": count, "min": r3(lo), "max": r3(hi), "minScale": lo_scale, "maxScale": hi_scale}


def sky(top, horizon, bottom, ambient, fog, start, end, exponent=1.3):
    return {"top": top, "horizon": horizon, "bottom": bottom, "exponent": exponent, "ambient": ambient,
            "fog": {"enabled": True, "color": fog, "start": start, "end": end}}


def camera_at(level, d, back=60.0, side=-25.0, up=14.0):
    """The level camera: beside and behind the line at d, looking along it."""
    x, y, z = level.loop.point(d)
    _, _, hx, hz, _ = level.loop.flat(d)
    rx, rz = level.loop.right(d)
    pos = (x - hx * back + rx * side, y + up, z - hz * back + rz * side)
    look = (x + hx * 60, y + 1, z + hz * 60)
    return {"name": "Main Camera", "tag": "MainCamera", "position": r3(pos), "lookAt": r3(look), "fieldOfView": 60,
            "near": 0.3, "far": 2500}
