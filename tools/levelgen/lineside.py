"""The lineside of a level file: signals, level crossings on the roads that meet the line,
fences along stations and towns, overhead wires with their masts, and the small behaviours and
culled groups of scenery. Everything is placed on the splines as the game lays them (the same
curve through the control points), so that it works on any level file: the generated routes
(routes.py) and the editor's premade tracks (python3 tools/levelgen/lineside.py rewrites their
signals).

Python 3 standard library only."""

import bisect
import json
import math
import os
import sys

# ---------------------------------------------------------------------------------------------
# The game's track: a centripetal Catmull-Rom curve through the control points.

SUBSTEPS = 16  # samples per segment for the arc length


class Curve:
    def __init__(self, spline):
        ox, oy, oz = spline.get("position", [0, 0, 0])
        self.name = spline["name"]
        self.closed = spline.get("closed", False)
        pts = [(p["position"][0] + ox, p["position"][1] + oy, p["position"][2] + oz) for p in spline["points"]]
        self.point_names = [p["name"] for p in spline["points"]]
        n = len(pts)

        def at(i):
            if self.closed:
                return pts[i % n]
            if i < 0:
                return tuple(2 * a - b for a, b in zip(pts[0], pts[1]))
            if i >= n:
                return tuple(2 * a - b for a, b in zip(pts[-1], pts[-2]))
            return pts[i]

        self.ds, self.xyz, self.point_d = [0.0], [pts[0]], []
        for i in range(n if self.closed else n - 1):
            p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
            t01 = max(math.sqrt(math.dist(p0, p1)), 1e-4)
            t12 = max(math.sqrt(math.dist(p1, p2)), 1e-4)
            t23 = max(math.sqrt(math.dist(p2, p3)), 1e-4)
            m1 = [((b - a) / t01 - (c - a) / (t01 + t12) + (c - b) / t12) * t12 for a, b, c in zip(p0, p1, p2)]
            m2 = [((c - b) / t12 - (d - b) / (t12 + t23) + (d - c) / t23) * t12 for b, c, d in zip(p1, p2, p3)]
            self.point_d.append(self.ds[-1])
            for k in range(1, SUBSTEPS + 1):
                u = k / SUBSTEPS
                h00, h10, h01, h11 = 2 * u ** 3 - 3 * u ** 2 + 1, u ** 3 - 2 * u ** 2 + u, -2 * u ** 3 + 3 * u ** 2, u ** 3 - u ** 2
                q = tuple(h00 * b + h10 * m + h01 * c + h11 * mm for b, c, m, mm in zip(p1, p2, m1, m2))
                self.ds.append(self.ds[-1] + math.dist(self.xyz[-1], q))
                self.xyz.append(q)
        if not self.closed:
            self.point_d.append(self.ds[-1])
        self.length = self.ds[-1]

    def wrap(self, d):
        return d % self.length if self.closed else min(max(d, 0.0), self.length)

    def point(self, d):
        d = self.wrap(d)
        i = min(max(bisect.bisect_right(self.ds, d) - 1, 0), len(self.ds) - 2)
        k = (d - self.ds[i]) / max(self.ds[i + 1] - self.ds[i], 1e-9)
        return tuple(a + (b - a) * k for a, b in zip(self.xyz[i], self.xyz[i + 1]))

    def right(self, d):
        a, b = self.point(d - 1.0), self.point(d + 1.0)
        l = math.hypot(b[0] - a[0], b[2] - a[2])
        return ((b[2] - a[2]) / l, -(b[0] - a[0]) / l)

    def beside(self, d, offset):
        x, _, z = self.point(d)
        rx, rz = self.right(d)
        return (x + rx * offset, z + rz * offset)

    def project(self, x, z):
        """The distance along the curve nearest to (x, z)."""
        best = min(range(len(self.xyz)), key=lambda i: (self.xyz[i][0] - x) ** 2 + (self.xyz[i][2] - z) ** 2)
        lo, hi = self.ds[max(best - 1, 0)], self.ds[min(best + 1, len(self.ds) - 1)]
        for _ in range(30):
            a, b = lo + (hi - lo) / 3, hi - (hi - lo) / 3
            pa, pb = self.point(a), self.point(b)
            if (pa[0] - x) ** 2 + (pa[2] - z) ** 2 < (pb[0] - x) ** 2 + (pb[2] - z) ** 2:
                hi = b
            else:
                lo = a
        return (lo + hi) / 2

    def crossings(self, polyline):
        """(distance along the curve, (x, z)) where a polyline of (x, z) crosses it."""
        out = []
        for (ax, az), (bx, bz) in zip(polyline, polyline[1:]):
            for i in range(len(self.xyz) - 1):
                (px, _, pz), (qx, _, qz) = self.xyz[i], self.xyz[i + 1]
                if max(px, qx) < min(ax, bx) or min(px, qx) > max(ax, bx) or max(pz, qz) < min(az, bz) or min(pz, qz) > max(az, bz):
                    continue
                den = (bx - ax) * (qz - pz) - (bz - az) * (qx - px)
                if abs(den) < 1e-12:
                    continue
                s = ((px - ax) * (qz - pz) - (pz - az) * (qx - px)) / den
                t = ((px - ax) * (bz - az) - (pz - az) * (bx - ax)) / den
                if 0 <= s <= 1 and 0 <= t < 1:
                    out.append((self.ds[i] + t * (self.ds[i + 1] - self.ds[i]), (ax + s * (bx - ax), az + s * (bz - az))))
        return out


def curves(doc):
    return {s["name"]: Curve(s) for s in doc["splines"]}


# ---------------------------------------------------------------------------------------------
# What stands on a line: its raised and covered stretches.

RAISED = ("viaduct", "trestle")
COVERED = ("cover", "undergroundHall")


def stretches(doc, spline, kinds):
    out = [(p["from"], p["to"]) for p in doc.get("features", {}).get("props", [])
           if p.get("spline") == spline and p["kind"] in kinds]
    if "tunnel" in kinds:
        out += [(t["from"], t["to"]) for t in doc.get("tunnels", []) if t["spline"] == spline]
    return out


def within(d, spans, margin=0.0):
    return any(a - margin <= d <= b + margin for a, b in spans)


def _features(doc):
    return doc.setdefault("features", {})


# ---------------------------------------------------------------------------------------------
# Signals: one short of every platform and every junction, and at least one every 1.5 km (900
# units at the game's scale), on the driver's side of each line.

SIGNAL_GAP = 900.0      # the longest run of line between two signals
SIGNAL_BEFORE = 40.0    # a signal stands this far short of the platform or the points it protects
SIGNAL_MERGE = 70.0     # two signals nearer than this are one
SIGNAL_CLEARANCE = 2.8  # from the centre of any other track or road
SIGNAL_OFFSET = {"open": 3.2, "raised": 2.7, "tube": 2.4}  # clear of the parapets and the tube walls


def _obstacles(doc, cs, own, roads):
    """Sampled centres of every other line and road, as (x, z, clearance)."""
    out = []
    for name, c in cs.items():
        if name != own:
            out += [(p[0], p[2], SIGNAL_CLEARANCE) for p in c.xyz[::2]]
    for r in roads:
        pts = r["points"]
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            n = max(1, int(math.dist((ax, az), (bx, bz)) / 2))
            out += [(ax + (bx - ax) * i / n, az + (bz - az) * i / n, r.get("width", 6.5) / 2 + 2.0) for i in range(n + 1)]
    return out


def _clear(x, z, obstacles):
    return all((x - ox) ** 2 + (z - oz) ** 2 >= c * c for ox, oz, c in obstacles)


def _protected(doc, cs, line):
    """Distances along `line` that a signal protects: platform starts and junction points."""
    c = cs[line]
    out = []
    main = cs.get("MainSpline")
    for st in doc.get("stations", []):
        if st["spline"] == line:
            out.append(st["distance"] - st["length"] / 2)
        elif st["spline"] == "MainSpline" and line == "OppositeLine":
            # An island platform shared with the main line: where it begins along this line.
            ends = [c.project(*main.beside(st["distance"] + k * st["length"] / 2, 0)) for k in (-1, 1)]
            lo, hi = sorted(ends)
            out.append(hi if hi - lo > c.length / 2 else lo)
    for j in doc.get("junctions", []):
        for ref in j:
            spline, point = ref.split(":")
            if spline == line:
                out.append(c.point_d[c.point_names.index(point)])
    return [c.wrap(d - SIGNAL_BEFORE) for d in out]


def _spread(ds, length, closed):
    """The protected places, merged where close, and more where the gap between two is too long."""
    ds = sorted(ds)
    kept = []
    for d in ds:
        if kept and d - kept[-1] < SIGNAL_MERGE:
            continue
        kept.append(d)
    if closed and len(kept) > 1 and kept[0] + length - kept[-1] < SIGNAL_MERGE:
        kept.pop()
    if not kept:
        kept = [0.0]
    out = []
    ends = kept + ([kept[0] + length] if closed else [length])
    for a, b in zip(ends, ends[1:]):
        out.append(a)
        n = int(math.ceil((b - a) / SIGNAL_GAP))
        out += [a + (b - a) * k / n for k in range(1, n)]
    return [d % length for d in out]


def place_signals(doc, lines, kind="twoLamp"):
    """Signals on each of `lines`: {spline name: side}. Where a signal's place is taken (another
    track or a road beside it) it steps back along the line until it stands clear."""
    cs = curves(doc)
    roads = doc.get("features", {}).get("roads", [])
    second = "oppositeTrain" in doc
    out = []
    for line, side in lines.items():
        c = cs[line]
        obstacles = _obstacles(doc, cs, line, roads)
        raised = stretches(doc, line, RAISED)
        tubes = stretches(doc, line, ("tunnel",) + COVERED)
        prefix = "Down" if line == "MainSpline" else "Up" if line == "OppositeLine" else line
        sign = 1 if side == "right" else -1
        for i, d in enumerate(_spread(_protected(doc, cs, line), c.length, c.closed)):
            for back in range(0, 200, 5):
                at = c.wrap(d - back)
                offset = SIGNAL_OFFSET["tube" if within(at, tubes, 10) else "raised" if within(at, raised, 10) else "open"]
                if _clear(*c.beside(at, sign * offset), obstacles):
                    break
            else:
                raise ValueError("%s: no room for a signal on %s short of %.0f" % (doc["name"], line, d))
            s = {"name": "%s Signal %d" % (prefix, i), "spline": line, "distance": round(at, 1), "side": side,
                 "offset": offset, "kind": kind}
            if second:
                s["secondTrain"] = True
            out.append(s)
    _features(doc)["signals"] = out


# ---------------------------------------------------------------------------------------------
# Roads and their level crossings: a crossing wherever a road meets a line at grade; a road
# that would meet a line on a viaduct passes under it, and one that would meet it in a tube or
# under a cover is a fault of the route.

CROSSING_WARNING = 160.0  # the barriers come down while a train is this near


def place_crossings(doc, roads, outside):
    """`roads`: the roads' features; `outside`: {spline: side} away from the neighbouring track,
    where the barriers of its crossings stand (both sides where the line is alone)."""
    cs = curves(doc)
    crossings = []
    for r in roads:
        pts = [tuple(p) for p in r["points"]]
        for line, c in cs.items():
            raised = stretches(doc, line, RAISED)
            covered = stretches(doc, line, ("tunnel",) + COVERED)
            found = [(d, xz) for d, xz in c.crossings(pts) if not within(d, raised, 12)]
            for k, (d, xz) in enumerate(sorted(found)):
                if within(d, covered, 12):
                    raise ValueError("%s: %s meets %s in a tube at %.0f" % (doc["name"], r["name"], line, d))
                suffix = (" Up" if line == "OppositeLine" else "") + (" %d" % (k + 1) if len(found) > 1 else "")
                crossings.append({"name": r["name"] + " Crossing" + suffix, "spline": line, "distance": round(d, 1),
                                  "road": r["name"], "train": "opposite" if line == "OppositeLine" else "player",
                                  "barriers": outside.get(line, "both"), "warningDistance": CROSSING_WARNING,
                                  "trainRear": True})
    if roads:
        f = _features(doc)
        f["crossings"] = crossings
        f["roads"] = roads


ROAD_LAYERS = (["Road"], ["Asphalt"])
ROAD_GAP = 14.0  # a street that ends at the line stops this far from the track's centre


def end_streets_at_the_line(doc):
    """The painted streets of a town stop short of every line they would meet at grade (they
    pass under it where it is raised or covered)."""
    cs = curves(doc)
    props = doc.get("features", {}).get("props", [])
    out = []
    for p in props:
        if p.get("kind") != "ground" or p.get("layers") not in ROAD_LAYERS:
            out.append(p)
            continue
        (x0, z0), (x1, z1) = p["min"], p["max"]
        axis = 0 if x1 - x0 >= z1 - z0 else 1
        cuts = []
        for name, c in cs.items():
            open_line = [(a, b) for a, b in stretches(doc, name, RAISED + COVERED + ("tunnel",))]
            for d, (x, _, z) in zip(c.ds, c.xyz):
                if x0 - ROAD_GAP < x < x1 + ROAD_GAP and z0 - ROAD_GAP < z < z1 + ROAD_GAP and not within(d, open_line, 5):
                    cuts.append((x, z)[axis])
        lo, hi = (x0, x1) if axis == 0 else (z0, z1)
        pieces, start = [], lo
        for c in sorted(cuts):
            if c - ROAD_GAP > start:
                pieces.append((start, c - ROAD_GAP))
            start = max(start, c + ROAD_GAP)
        if start < hi:
            pieces.append((start, hi))
        for k, (a, b) in enumerate(pieces):
            if b - a < 10:
                continue
            q = dict(p, name=p["name"] if len(pieces) == 1 else "%s %s" % (p["name"], "abcdefgh"[k]))
            q["min"], q["max"] = ([round(a, 1), z0], [round(b, 1), z1]) if axis == 0 else ([x0, round(a, 1)], [x1, round(b, 1)])
            out.append(q)
    doc["features"]["props"] = out


# ---------------------------------------------------------------------------------------------
# Fences that the train's rules show near it on the High levels: behind the platforms and along
# the towns. Island platforms between two tracks have none.

FENCE_BEHIND = 1.0  # behind the back of the platform


def place_fences(doc, island_side=None, towns=()):
    """`island_side`: the side of the main line where the opposing line runs (its platforms
    there are islands); `towns`: (name, (x, z), (x, z), side, offset), along the main line from
    beside one place to beside the other."""
    main = curves(doc)["MainSpline"]
    out = []
    covered = stretches(doc, "MainSpline", ("tunnel",) + COVERED)
    for st in doc.get("stations", []):
        if st["spline"] != "MainSpline" or st["side"] == island_side or within(st["distance"], covered):
            continue
        half = st["length"] / 2 + 10
        out.append({"name": st["name"] + " Fence", "spline": "MainSpline", "from": round(st["distance"] - half, 1),
                    "to": round(st["distance"] + half, 1), "side": st["side"],
                    "offset": round(st.get("offset", 2.2) + st.get("width", 4.0) + FENCE_BEHIND, 2), "pieceLength": 20,
                    "cullDistance": 100})
    for name, p, q, side, offset in towns:
        a, b = sorted((main.project(*p), main.project(*q)))
        out.append({"name": name, "spline": "MainSpline", "from": round(a, 1), "to": round(b, 1), "side": side,
                    "offset": offset, "pieceLength": 20, "cullDistance": 100})
    _features(doc)["fences"] = out


# ---------------------------------------------------------------------------------------------
# Overhead wires: masts every span along the whole of each electrified line, the spans in
# stretches (each its own group with its own positioner) that part where the line changes
# height, so that each stretch hangs over its own part of the line. Where another track takes a
# mast's place (a loop between the main and the opposing line) the game stands a portal across
# the tracks instead.

MAST_OFFSET = 3.6
SPAN = 45.0           # about this far between masts; a closed line gets a whole number of spans
MAST_KEEP_OFF = 10.0  # the game leaves out a mast this near a signal or a crossing (9), or another line (3)
CUT_REACH = 20.0      # a stretch's end carries over to a line beside the main line this near


def electrify(doc, lines, cuts=()):
    """Wires over each of `lines`: {spline: mast side}; `cuts`: main-line distances where one
    stretch ends and the next begins (mapped onto the other lines beside them)."""
    cs = curves(doc)
    f = _features(doc)
    furniture = []
    for s in f.get("signals", []) + f.get("crossings", []):
        furniture.append(cs[s["spline"]].point(s["distance"]))
    out = []
    for line, side in lines.items():
        c = cs[line]
        n = max(1, round(c.length / SPAN))
        span = c.length / n
        sign = 1 if side == "right" else -1

        def free(k):
            x, z = c.beside(k * span, sign * MAST_OFFSET)
            if any(math.hypot(x - p[0], z - p[2]) < MAST_KEEP_OFF for p in furniture):
                return False
            return all(math.hypot(x - p[0], z - p[2]) >= 3.5 for o, oc in cs.items() if o != line for p in oc.xyz[::2])

        marks = set()
        for d in cuts:
            beside = cs["MainSpline"].beside(d, 0)
            at = d if line == "MainSpline" else c.project(*beside)
            if math.dist(c.beside(at, 0), beside) > CUT_REACH:
                continue  # a cut elsewhere on the main line, nowhere near this branch
            k = round(at / span)
            # A stretch ends on a mast that stands, or the next would begin a span later.
            for step in (0, 1, -1, 2, -2, 3, -3):
                if free(k + step):
                    marks.add((k + step) % n)
                    break
        marks = sorted(marks) or [0]
        ends = marks + [marks[0] + n]
        name = {"MainSpline": "Electrification", "OppositeLine": "Up Electrification"}.get(line, line + " Electrification")
        for i, (a, b) in enumerate(zip(ends, ends[1:])):
            out.append({"name": "%s %d" % (name, i + 1), "spline": line, "from": round(a * span, 3),
                        "to": round(b * span + span / 4, 3), "side": side, "offset": MAST_OFFSET,
                        "spacing": round(span, 4), "cullDistance": 200})
    f["overheadWires"] = out


# ---------------------------------------------------------------------------------------------
# Mileposts culled by distance, optional detail removed on weak machines, scenery hidden close
# up, and the small behaviours.

def mileposts(doc, side, start=80, end=None, spacing=160, offset=5.6):
    """Mileposts along the main line from `start` to `end` (80 short of its end by default)."""
    length = curves(doc)["MainSpline"].length
    return {"name": "Mileposts", "kind": "mileposts", "rule": "distanceCull", "cullDistance": 200, "spline": "MainSpline",
            "from": start, "to": round(end if end else length - 80), "spacing": spacing, "side": side, "offset": offset}


# ---------------------------------------------------------------------------------------------
# The editor's premade tracks.

EDITOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "editor")

if __name__ == "__main__":
    for i in range(3):
        path = os.path.join(EDITOR, "CustomTrack%d.json" % i)
        with open(path, encoding="utf-8") as fh:
            doc = json.load(fh)
        place_signals(doc, {"MainSpline": "right"})
        with open(path, "w", encoding="utf-8") as fh:
            json.dump(doc, fh, indent=2, ensure_ascii=False)
        print("%s: %d signals" % (doc["name"], len(doc["features"]["signals"])))
