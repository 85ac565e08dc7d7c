"""The route files: python3 tools/levelgen/routes.py [scene ...] writes data/levels/<scene>.json.

Each route is a closed main line a player laps in four to ten minutes at a middling speed, at
least two stations, loops or sidings where the route allows switching, the opposing traffic's
own line beside the main line where the route has opposing traffic, and the landmarks that
tell it apart at a glance. Seeds are fixed: the same script always writes the same files."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelgen import (KEEP_OUT, Level, Loop, camera_at, r3, scatter, sky, straights, terrain_box)  # noqa: E402
import lineside  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "levels")


def scaled(corners, k):
    return [(x * k, z * k, r) for x, z, r in corners]


def ring(level, count, inner, outer, seed, scale=(0.9, 1.5), radius=150.0, clearance=120.0):
    """Items spread round the middle of the map between two distances from its centre, kept
    where they fit: on the map and clear of the line."""
    import random
    rng = random.Random(seed)
    t = level.terrain
    cx, cz = t["origin"][0] + t["size"][0] / 2, t["origin"][2] + t["size"][2] / 2
    out = []
    for i in range(count):
        a = 2 * math.pi * (i + rng.random() * 0.6) / count
        r = rng.uniform(inner, outer)
        x = cx + math.cos(a) * r * t["size"][0] / 2
        z = cz + math.sin(a) * r * t["size"][2] / 2
        k = round(rng.uniform(*scale), 2)
        inside = (t["origin"][0] + radius * k < x < t["origin"][0] + t["size"][0] - radius * k and
                  t["origin"][2] + radius * k < z < t["origin"][2] + t["size"][2] - radius * k)
        apart = all(math.dist((x, z), o["position"]) > radius * (k + o["scale"]) for o in out)
        if inside and apart and level.track_distance(x, z)[0] > radius * k + clearance + 5:
            out.append({"position": r3((x, z)), "yaw": round(rng.uniform(0, 360), 1), "scale": k})
    return out


def along(level, d0, d1, step, offset, jitter=0.0, seed=1, turn=0.0, **extra):
    """Items beside the main line every `step` from d0 to d1 (`offset` right, negative left),
    facing along the line (turned `turn` degrees more: 90 lays a crowd or a sign along it)."""
    import random
    rng = random.Random(seed)
    out, d = [], d0
    while d <= d1:
        x, z = level.beside(d, offset + rng.uniform(-jitter, jitter))
        _, _, hx, hz, _ = level.loop.flat(d)
        yaw = math.degrees(math.atan2(hx, hz)) + turn
        out.append(dict({"position": r3((x, z)), "yaw": round(yaw, 1)}, **extra))
        d += step
    return out


def wood(lv, name, d, offset, radius, count, species, seed, kind="wood", weights=None, scale=(0.8, 1.3), clearance=10):
    """A wood (or a grove or a stand: looser clumps) of `count` plants round the point `offset`
    beside the main line at d, mixing `species` (by `weights` when given)."""
    g = {"name": name, "kind": kind, "species": list(species), "centre": list(r3(lv.beside(d, offset))),
         "radius": radius, "count": count, "seed": seed, "minScale": scale[0], "maxScale": scale[1],
         "clearance": clearance}
    if weights:
        g["weights"] = list(weights)
    return g


def hedgerow(lv, name, d0, d1, offset, species, seed, step=40.0, spacing=3.0, turn=None):
    """A hedge `offset` beside the main line from d0 to d1 (its first species the hedge, the
    rest the trees in it); `turn` = (length, side) runs it on away from the line at d1, along a
    field's edge."""
    pts = [list(r3(lv.beside(d, offset))) for d in _range(d0, d1, step)]
    if turn:
        length, sign = turn
        rx, rz = lv.loop.right(d1)
        x, z = pts[-1]
        pts.append(list(r3((x + rx * length * sign, z + rz * length * sign))))
    return {"name": name, "kind": "hedgerow", "species": list(species), "points": pts, "spacing": spacing,
            "seed": seed, "minScale": 0.8, "maxScale": 1.2, "clearance": 6}


def orchard(lv, name, d, offset, size, species, seed, spacing=8.0):
    """An orchard `size` (along, across) beside the main line at d, its rows along the line."""
    x, z = lv.beside(d, offset)
    _, _, hx, hz, _ = lv.loop.flat(d)
    half = max(size) / 2
    return {"name": name, "kind": "orchard", "species": list(species), "min": r3((x - half, z - half)),
            "max": r3((x + half, z + half)), "spacing": spacing, "yaw": round(math.degrees(math.atan2(hx, hz)), 1),
            "seed": seed, "minScale": 0.85, "maxScale": 1.1, "clearance": 8}


def verge(lv, species, seed, count=40, near=4.2, far=11.0, stretch=None):
    """Grass and flowers either side of the main line, all of it or the `stretch` (from, to),
    grown at the higher quality levels."""
    a, b = stretch or (5, lv.loop.length - 5)
    return {"name": "Verge", "kind": "verge", "species": list(species), "spline": "MainSpline", "from": round(a),
            "to": round(b), "count": count, "near": near, "far": far, "seed": seed}


def _range(a, b, step):
    n = max(1, int(math.ceil((b - a) / step)))
    return [a + (b - a) * i / n for i in range(n + 1)]


def road(name, points, vehicles, width=6.5):
    """A road of the scenery; its level crossings are found where it meets the lines."""
    return {"name": name, "width": width, "points": [list(p) for p in points],
            "vehicles": [dict({"kind": k, "at": at, "speed": v, "direction": w}, **({"color": c} if c else {}))
                         for k, at, v, w, c in vehicles]}


def equip(lv, signals="twoLamp", hand="right", roads=(), electric=False, cuts=(), towns=(), groups=(), animated=(),
          posts=(), wired_branches=None):
    """The lineside of a route, filled in when its file is written: signals on the driver's side
    of each line, which is outside the pair where the opposing line runs beside the main line
    (else the `hand` the line's traffic keeps to), level crossings where `roads` meet the lines,
    fences behind the platforms and along `towns`, overhead wires on an `electric` route parted
    at `cuts` (and over the `wired_branches`: {branch: mast side}), mileposts (over the `posts`
    stretch when given) and the prop `groups`, and the `animated` small behaviours."""
    def dress(doc):
        up = lv.up_line
        outside = ("left" if up.side > 0 else "right") if up else hand
        lines = {"MainSpline": outside}
        if up:
            lines["OppositeLine"] = outside
        lineside.end_streets_at_the_line(doc)
        lineside.place_crossings(doc, list(roads), lines if up else {})
        lineside.place_signals(doc, lines, signals)
        lineside.place_fences(doc, ("right" if up.side > 0 else "left") if up else None, towns)
        if electric:
            lineside.electrify(doc, dict(lines, **(wired_branches or {})), cuts)
        f = doc["features"]
        f["propGroups"] = [lineside.mileposts(doc, outside, *posts)] + list(groups)
        f["animated"] = list(animated)
    lv.lineside = dress


def beside(lv, d, offset):
    """[x, z] `offset` to the right of the main line at d (negative: left)."""
    return list(r3(lv.beside(d, offset)))


# ---------------------------------------------------------------------------------------------
def mountain_trail():
    loop = Loop(scaled([(-800, -500, 300), (300, -550, 350), (800, -200, 280), (700, 400, 300), (200, 650, 180),
                        (-400, 500, 320), (-850, 100, 300)], 1.2))
    L = loop.length
    # Up from Banff over the pass and down again to the lake: about 2% at the steepest.
    loop.profile = [(0, 0), (700, 0), (1500, 12), (2300, 30), (2900, 42), (3500, 42), (4300, 20), (4900, 4), (5200, 0)]
    lv = Level("MountainTrail", loop)
    lv.terrain = terrain_box(loop, 420, 4.5, height=260, base=40, seed=23,
                             octaves=[{"scale": 640, "amplitude": 55}, {"scale": 230, "amplitude": 20},
                                      {"scale": 70, "amplitude": 3}],
                             corridor={"halfWidth": 9, "blend": 70, "depth": 0},
                             layers=[{"name": "Meadow", "color": [0.36, 0.5, 0.27]},
                                     {"name": "Forest", "color": [0.22, 0.36, 0.2]},
                                     {"name": "Rock", "color": [0.47, 0.45, 0.43]},
                                     {"name": "Snow", "color": [0.93, 0.95, 0.98]},
                                     {"name": "Ballast", "color": [0.45, 0.43, 0.41]},
                                     {"name": "Shingle", "color": [0.6, 0.58, 0.52]}],
                             rules=[{"layer": "Meadow", "maxHeight": 48, "blend": 6},
                                    {"layer": "Forest", "minHeight": 48, "maxHeight": 85, "blend": 8},
                                    {"layer": "Rock", "minHeight": 85, "blend": 8},
                                    {"layer": "Rock", "minSlope": 24, "slopeBlend": 6, "strength": 2},
                                    {"layer": "Snow", "minHeight": 105, "blend": 8, "strength": 3}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    s = straights(loop)
    lv.station("Banff", 420, "left", 120)
    lv.passing_loop("BanffLoop", 160, 700, offset=5.0)
    lv.station("Jasper", (s[4][0] + s[4][1]) / 2, "right", 110)
    lv.siding("JasperSiding", s[4][0] + 30, 260, offset=-5.0)
    for name, a, b in [("Spiral Tunnel", s[2][0] - 40, s[2][0] + 260), ("Kicking Horse Tunnel", 3450, 3640)]:
        lv.tunnel(name, a, b)
        # The mountain the tunnel goes through.
        lv.props.append({"name": name + " Hill", "kind": "cover", "spline": "MainSpline", "from": round(a, 1),
                         "to": round(b, 1), "height": 24, "width": 70})
    lv.props.append({"name": "Gorge Trestle", "kind": "trestle", "spline": "MainSpline", "from": round(s[1][0] + 60, 1),
                     "to": round(s[1][0] + 260, 1), "depth": 26, "width": 45})
    # The opposing line on the passing loop's side: Banff's platform signs stand on the left.
    lv.opposite_line("right")
    # The lake on the inside of the first long straight, below the line.
    lo, hi = (-500, -560), (250, -380)
    lv.water("Lake Louise", lo, hi, depth=6, below=0.8, shore=30, color=[0.2, 0.42, 0.55], secondColor=[0.03, 0.06, 0.12])
    lv.props.append({"name": "Snow Peaks", "kind": "peak", "items": ring(lv, 14, 0.82, 0.98, 5), "clearance": 120})
    lv.props.append({"name": "Inner Peaks", "kind": "peak", "items": [{"position": [-120, 150], "scale": 1.3},
                                                                        {"position": [380, 200], "scale": 0.9}],
                     "clearance": 100})
    lv.props.append({"name": "Pine Forest", "kind": "pine", "scatter": scatter(31, 650, (-1300, -1100), (1400, 1200), 0.8, 1.5),
                     "clearance": 14})
    lv.scenery = [
        {"name": "Banff", "kind": "houses", "color": [0.55, 0.38, 0.26], "secondColor": [0.25, 0.27, 0.3],
         "scatter": scatter(13, 14, (-900, -900), (-300, -640)), "clearance": 25},
        {"name": "Aspens", "kind": "trees", "secondColor": [0.5, 0.6, 0.2],
         "scatter": scatter(17, 120, (-1300, -1100), (1400, 1200)), "clearance": 12},
        {"name": "Snow Fence", "kind": "fence", "spline": "MainSpline", "from": 2300, "to": 2900, "side": "right",
         "offset": 14, "color": [0.4, 0.3, 0.2]},
        {"name": "Telegraph", "kind": "wires", "spline": "MainSpline", "from": 20, "to": round(s[1][0] - 20), "side": "right",
         "offset": 16, "spacing": 60},
        {"name": "Telegraph East", "kind": "wires", "spline": "MainSpline", "from": round(s[1][0] + 320), "to": round(L - 40),
         "side": "right", "offset": 16, "spacing": 60},
    ]
    lv.sky = sky([0.2, 0.42, 0.82], [0.8, 0.87, 0.95], [0.35, 0.38, 0.35], [0.42, 0.45, 0.52],
                 [0.78, 0.84, 0.9], 300, 1800)
    lv.sun = {"rotation": [40, -50, 0], "color": [1.0, 0.97, 0.9], "intensity": 1.1}
    equip(lv, towns=[("Banff Town Fence", (-800, -620), (-350, -640), "right", 12)],
          animated=[{"kind": "flag", "position": beside(lv, 420, -30)},
                    {"kind": "bonfire", "position": beside(lv, 900, -35)},
                    {"kind": "weatherVane", "position": beside(lv, (s[4][0] + s[4][1]) / 2, 30)}])
    lv.props += [
        wood(lv, "Spruce Wood", 200, 60, 45, 110, ["spruce", "pine", "birch"], 41, weights=[5, 3, 2]),
        wood(lv, "Kicking Horse Forest", 900, -75, 60, 150, ["spruce", "pine"], 42, weights=[3, 2]),
        wood(lv, "Birch Grove", 1600, 45, 30, 35, ["birch", "poplar"], 43, kind="grove"),
        verge(lv, ["grass", "flowers"], 44)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def farm_land():
    loop = Loop(scaled([(-900, -500, 450), (900, -500, 500), (1000, 350, 450), (100, 450, 600), (-950, 420, 450)], 1.05))
    L = loop.length
    loop.profile = [(0, 0), (1500, 3), (3000, 0), (4200, -2), (5000, 0)]
    lv = Level("FarmLand", loop)
    lv.terrain = terrain_box(loop, 380, 4.5, height=80, base=20, seed=41,
                             octaves=[{"scale": 900, "amplitude": 3.5}, {"scale": 260, "amplitude": 1.2}],
                             corridor={"halfWidth": 9, "blend": 50, "depth": 0},
                             layers=[{"name": "Prairie", "color": [0.52, 0.6, 0.3]},
                                     {"name": "Wheat", "color": [0.86, 0.74, 0.36]},
                                     {"name": "Corn", "color": [0.3, 0.52, 0.18]},
                                     {"name": "Soil", "color": [0.45, 0.33, 0.22]},
                                     {"name": "Alfalfa", "color": [0.5, 0.7, 0.32]},
                                     {"name": "Road", "color": [0.3, 0.3, 0.31]},
                                     {"name": "Ballast", "color": [0.47, 0.44, 0.4]}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    s = straights(loop)
    lv.station("Denver", 450, "left", 130)
    lv.passing_loop("DenverLoop", 200, 900, offset=5.0)
    mid = (s[2][0] + s[2][1]) / 2
    lv.station("Indianapolis", (s[3][0] + s[3][1]) / 2, "right", 130)
    lv.siding("ElevatorSiding", s[3][0] + 40, 300, offset=-5.0)
    lv.station("Topeka", mid, "left", 100)
    # Fields in strips, inside and outside the loop.
    crops = ["Wheat", "Corn", "Soil", "Alfalfa", "Wheat", "Prairie"]
    fields = [((-750, -380), (-150, 300), "x", 60), ((-50, -380), (700, 300), "z", 70), ((-1200, -950), (-300, -600), "x", 90),
              ((100, -950), (1200, -620), "z", 80), ((-1250, 550), (-200, 850), "x", 75), ((300, 580), (1300, 850), "z", 65),
              ((1150, -300), (1400, 300), "x", 50), ((-1350, -350), (-1100, 300), "z", 55)]
    for i, (lo, hi, axis, strip) in enumerate(fields):
        lv.props.append({"name": "Fields %d" % i, "kind": "ground", "min": list(lo), "max": list(hi),
                         "layers": crops[i % 3:] + crops[:i % 3], "strip": strip, "axis": axis})
    lv.props.append({"name": "Grain Elevators", "kind": "grainElevator",
                     "items": [{"position": r3(lv.beside(95, -42)), "yaw": 0}, {"position": r3(lv.beside(470, -40)), "yaw": 0},
                               {"position": r3(lv.beside(s[3][0] + 200, 47)), "yaw": 180},
                               {"position": r3(lv.beside(mid + 120, -45)), "yaw": 90}], "clearance": 16})
    lv.scenery = [
        {"name": "Farms", "kind": "farms", "color": [0.92, 0.9, 0.85], "secondColor": [0.3, 0.3, 0.32],
         "items": [{"position": [-500, 100], "yaw": 10}, {"position": [400, -100], "yaw": 80},
                   {"position": [-700, -780], "yaw": 0}, {"position": [700, 720], "yaw": 45},
                   {"position": [1250, 0], "yaw": 90}, {"position": [-1200, 700], "yaw": 30}], "clearance": 20},
        {"name": "Main Street", "kind": "houses", "color": [0.85, 0.8, 0.7], "secondColor": [0.4, 0.22, 0.15],
         "scatter": scatter(7, 20, (-1000, -900), (-500, -620)), "clearance": 24},
        {"name": "Shelter Belt", "kind": "trees", "secondColor": [0.28, 0.45, 0.18],
         "scatter": scatter(9, 260, (-1400, -1000), (1500, 950)), "clearance": 14},
        {"name": "Ranch Fence", "kind": "fence", "spline": "MainSpline", "from": 1000, "to": 1900, "side": "left", "offset": 10},
        {"name": "Telegraph", "kind": "wires", "spline": "MainSpline", "from": 20, "to": round(L - 40), "side": "right",
         "offset": 14, "spacing": 60},
    ]
    lv.sky = sky([0.22, 0.45, 0.88], [0.82, 0.88, 0.95], [0.45, 0.45, 0.35], [0.44, 0.46, 0.5],
                 [0.8, 0.85, 0.9], 350, 2000)
    lv.sun = {"rotation": [50, -20, 0], "color": [1.0, 0.96, 0.86], "intensity": 1.15}
    # The opposing line on the passing loop's side: Denver's grain elevator and Topeka stand on the left.
    lv.opposite_line("right")
    traffic = [("car", 100, 9, "forward", [0.7, 0.1, 0.1]), ("lorry", 700, 7, "backward", None),
               ("van", 1300, 8, "forward", None)]
    # The west road comes up from the fields inside the loop: a closed crossing in view costs its
    # flashing lamps' light over the whole picture, and the line sets out right by it.
    equip(lv, roads=[road("County Road West", [(-470, -300), (-470, 850)], traffic[:2]),
                     road("County Road East", [(520, -900), (520, 850)], traffic),
                     road("Farm Track", [(700, 40), (1240, 20)], [("van", 60, 6, "forward", [0.3, 0.45, 0.25]),
                                                                  ("lorry", 420, 5, "backward", [0.7, 0.45, 0.15])],
                          width=5)],
          towns=[("Main Street Fence", (-850, -540), (-520, -525), "right", 12)],
          groups=[{"name": "Hay Bales", "kind": "hayBales", "rule": "qualityCull",
                   "items": [[-300, -200], [-330, -150], [-260, -230], [200, 100], [250, 60], [300, 120]]},
                  {"name": "Windbreak", "kind": "poplars", "rule": "disableWhenClose", "cullDistance": 40,
                   "spline": "MainSpline", "from": 1250, "to": 1550, "spacing": 25, "side": "left", "offset": 16}],
          animated=[{"kind": "windmill", "position": beside(lv, 1500, -70), "yaw": 30},
                    {"kind": "windmill", "position": beside(lv, 4000, -80), "yaw": 200},
                    {"kind": "weatherVane", "position": [-485, 115]},
                    {"kind": "scarecrow", "position": [-250, -100]},
                    {"kind": "flag", "position": beside(lv, 450, -25)}])
    lv.props += [
        wood(lv, "Shelter Wood", 200, -60, 30, 60, ["oak", "poplar", "birch"], 51),
        hedgerow(lv, "Field Hedge", 620, 1200, -24, ["bush", "oak", "poplar"], 52, turn=(160, -1)),
        hedgerow(lv, "Lane Hedge", 140, 700, 28, ["bush", "oak"], 53),
        orchard(lv, "Apple Orchard", 1000, 80, (90, 90), ["apple"], 54),
        verge(lv, ["grass", "flowers", "dryGrass"], 55)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def indian_scene():
    loop = Loop(scaled([(-850, -450, 380), (750, -520, 420), (950, 300, 400), (0, 520, 450), (-900, 380, 380)], 1.1))
    L = loop.length
    loop.profile = [(0, 0), (1200, 2), (2600, 1), (3800, -1), (4600, 0)]
    lv = Level("IndianScene", loop)
    lv.terrain = terrain_box(loop, 360, 4.5, height=80, base=20, seed=61,
                             octaves=[{"scale": 700, "amplitude": 4}, {"scale": 260, "amplitude": 11},
                                      {"scale": 180, "amplitude": 1.2}],
                             corridor={"halfWidth": 9, "blend": 50, "depth": 0},
                             layers=[{"name": "Dust", "color": [0.72, 0.6, 0.42]},
                                     {"name": "Paddy", "color": [0.42, 0.62, 0.26]},
                                     {"name": "Mustard", "color": [0.86, 0.76, 0.2]},
                                     {"name": "RedEarth", "color": [0.62, 0.36, 0.22]},
                                     {"name": "Ballast", "color": [0.5, 0.45, 0.4]}],
                             rules=[{"layer": "Dust", "maxHeight": 21, "blend": 2}, {"layer": "Paddy", "minHeight": 21, "blend": 2}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    s = straights(loop)
    lv.station("Mathura", 430, "left", 140)
    lv.passing_loop("MathuraLoop", 180, 880, offset=5.0)
    lv.station("Jhansi", (s[3][0] + s[3][1]) / 2, "left", 120)
    lv.station("Agra", (s[2][0] + s[2][1]) / 2, "right", 100)
    # The opposing line on the passing loop's side: Mathura's hall, crowds and signs stand on the left.
    lv.opposite_line("right")
    # The river crosses the far straight under a bridge.
    rd = (s[0][0] + s[0][1]) / 2 + 250
    rx, rz = lv.beside(rd, 0)
    lv.props.append({"name": "Yamuna Bridge", "kind": "viaduct", "spline": "MainSpline", "from": round(rd - 70, 1),
                     "to": round(rd + 70, 1), "depth": 7, "width": 60, "color": [0.62, 0.5, 0.42]})
    lv.water("Yamuna", (rx - 40, rz - 900), (rx + 40, rz - 20), depth=3, below=0.5, shore=8,
             color=[0.3, 0.42, 0.42], secondColor=[0.04, 0.07, 0.1])
    lv.water("Yamuna South", (rx - 40, rz + 20), (rx + 40, rz + 420), depth=3, below=0.5, shore=8,
             color=[0.3, 0.42, 0.42], secondColor=[0.04, 0.07, 0.1])
    for i, (lo, hi, axis) in enumerate([((-700, -330), (-100, 250), "x"), ((50, -380), (650, 300), "z"),
                                        ((-1150, 500), (-300, 780), "z"), ((300, 650), (1200, 820), "x")]):
        lv.props.append({"name": "Fields %d" % i, "kind": "ground", "min": list(lo), "max": list(hi),
                         "layers": ["Paddy", "Mustard", "Paddy", "RedEarth"], "strip": 45, "axis": axis})
    lv.props.append({"name": "Mathura Station", "kind": "stationHall", "items": [
        {"position": r3(lv.beside(430, -21)), "yaw": 0}], "clearance": 1})
    lv.props.append({"name": "Platform Crowd", "kind": "crowd", "items": along(lv, 385, 480, 16, -4.4, jitter=0.4, seed=3, turn=90),
                     "clearance": 1})
    lv.props.append({"name": "Jhansi Crowd", "kind": "crowd", "items": along(lv, (s[3][0] + s[3][1]) / 2 - 40,
                                                                              (s[3][0] + s[3][1]) / 2 + 40, 20, -4.4, seed=4, turn=90),
                     "clearance": 1})
    lv.props.append({"name": "Temples", "kind": "temple", "items": [
        {"position": r3(lv.beside(85, -40)), "yaw": 0, "scale": 1.6},
        {"position": [-300, 0], "yaw": 15}, {"position": [450, 80], "yaw": 200}, {"position": r3(lv.beside(600, -60)), "yaw": 0},
        {"position": [-1150, -700], "yaw": 40}, {"position": [1100, 700], "yaw": 120}], "clearance": 20})
    lv.props.append({"name": "Villages", "kind": "hut", "scatter": scatter(5, 70, (-1200, -950), (1300, 900)), "clearance": 18})
    lv.props.append({"name": "Palms", "kind": "palm", "scatter": scatter(8, 300, (-1250, -950), (1350, 950), 0.9, 1.4),
                     "clearance": 10})
    lv.props.append({"name": "River Palms", "kind": "palm", "items": along(lv, rd - 200, rd - 90, 22, 30, jitter=8, seed=8)
                     + along(lv, rd + 90, rd + 200, 22, -30, jitter=8, seed=9), "clearance": 10})
    lv.scenery = [
        {"name": "Mango Groves", "kind": "trees", "color": [0.3, 0.22, 0.15], "secondColor": [0.16, 0.36, 0.12],
         "scatter": scatter(12, 260, (-1250, -950), (1350, 950), 1.0, 1.5), "clearance": 12},
        {"name": "Telegraph", "kind": "wires", "spline": "MainSpline", "from": 20, "to": round(L - 40), "side": "right",
         "offset": 14, "spacing": 55},
    ]
    lv.sky = sky([0.3, 0.5, 0.82], [0.92, 0.86, 0.72], [0.55, 0.45, 0.32], [0.5, 0.46, 0.42],
                 [0.9, 0.84, 0.72], 250, 1500)
    lv.sun = {"rotation": [58, -15, 0], "color": [1.0, 0.92, 0.78], "intensity": 1.2}
    equip(lv, roads=[road("Village Road", [(-180, 250), (-180, 800)], [("bus", 50, 7, "forward", [0.85, 0.55, 0.1]),
                                                                    ("lorry", 300, 6, "backward", [0.2, 0.5, 0.35]),
                                                                    ("car", 480, 8, "forward", [0.95, 0.95, 0.9])]),
                     road("Temple Road", [(650, -150), (1250, -150)], [("car", 80, 8, "forward", [0.1, 0.2, 0.5]),
                                                                       ("van", 450, 7, "backward", None)])],
          groups=[{"name": "Straw Stacks", "kind": "hayBales", "rule": "qualityCull",
                   "items": [[-500, -100], [-460, -60], [-540, -20], [300, 100], [340, 140]]}],
          animated=[{"kind": "millWheel", "position": r3((rx - 52, rz - 160)), "yaw": -90},
                    {"kind": "flag", "position": [-285, 15]}, {"kind": "flag", "position": [465, 95]},
                    {"kind": "bonfire", "position": beside(lv, 3700, 40)}])
    lv.props += [
        wood(lv, "Palm Grove", 150, 45, 35, 45, ["coconutPalm", "datePalm"], 61, kind="grove"),
        orchard(lv, "Mango Orchard", 1000, -70, (100, 100), ["mango"], 62, spacing=11),
        wood(lv, "Village Wood", 1700, 60, 50, 90, ["mango", "bamboo", "coconutPalm"], 63, weights=[4, 2, 2]),
        hedgerow(lv, "Field Hedge", 1200, 1600, -25, ["bush", "datePalm"], 64),
        verge(lv, ["dryGrass", "grass", "flowers"], 65)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def subway():
    loop = Loop([(-900, -450, 300), (900, -450, 300), (900, 450, 300), (-900, 450, 300)])
    L = loop.length
    s = straights(loop)
    surface_from, surface_to = s[2][0] - 150, s[2][1] + 150
    # Under the streets, up to the surface for one stretch and down again.
    loop.profile = [(0, -12), (surface_from - 600, -12), (surface_from, 0), (surface_to, 0), (surface_to + 600, -12)]
    lv = Level("Subway", loop)
    lv.terrain = terrain_box(loop, 300, 4.5, height=60, base=14, seed=71,
                             octaves=[{"scale": 600, "amplitude": 1.0}],
                             corridor={"halfWidth": 9, "blend": 12, "depth": 0},
                             layers=[{"name": "Pavement", "color": [0.55, 0.55, 0.56]},
                                     {"name": "Asphalt", "color": [0.25, 0.25, 0.27]},
                                     {"name": "Park", "color": [0.33, 0.5, 0.26]},
                                     {"name": "Ballast", "color": [0.36, 0.34, 0.33]}],
                             trackLayer={"layer": "Ballast", "halfWidth": 4})
    halls = [("City Hall", 420, "left"), ("Canal Street", (s[1][0] + s[1][1]) / 2, "right"),
             ("Central Terminal", (s[3][0] + s[3][1]) / 2, "left")]
    # Narrow platforms close to the rails: a train standing at one is within the 4 units that the
    # subway's opposite trains count as "at a station".
    for name, d, side in halls:
        lv.station(name, d, side, 110, width=3.2, offset=1.9)
    lv.station("Union Square", (s[2][0] + s[2][1]) / 2, "right", 110, width=3.2, offset=1.9)
    hall_spans = [(d - 70, d + 70) for _, d, _ in halls]
    cuts = [0.5] + [v for a, b in sorted(hall_spans) for v in (a, b)] + [L - 3.0]
    tubes = []
    for a, b in zip(cuts[0::2], cuts[1::2]):
        if a < surface_from < b:
            tubes += [(a, surface_from), (surface_to, b)] if b > surface_to else [(a, surface_from)]
        elif a < surface_to < b:
            tubes.append((surface_to, b))
        elif not (surface_from <= a and b <= surface_to):
            tubes.append((a, b))
    for i, (a, b) in enumerate(tubes):
        lv.tunnel("Tube %d" % (i + 1), a, b)
        lv.props.append({"name": "Tube Lights %d" % (i + 1), "kind": "tunnelLights", "spline": "MainSpline",
                         "from": round(a + 2, 1), "to": round(b - 2, 1), "spacing": 14})
    for (name, d, side), (a, b) in zip(halls, hall_spans):
        lv.props.append({"name": name + " Hall", "kind": "undergroundHall", "spline": "MainSpline", "from": round(a, 1),
                         "to": round(b, 1), "color": [0.88, 0.86, 0.8], "secondColor": [0.1, 0.4, 0.75] if side == "left" else [0.75, 0.2, 0.15]})
        off = -6.5 if side == "left" else 6.5
        lv.props.append({"name": name + " Crowd", "kind": "crowd", "items": along(lv, d - 40, d + 40, 20, off * 0.54, seed=int(d), turn=90),
                         "clearance": 1})
    lv.subway = {"spline": "MainSpline", "start": round(surface_to, 1), "exit": round(surface_from, 1)}
    # The streets close over the line wherever it runs deep enough for the tubes.
    deep = [d for d in range(0, int(L)) if loop.height(d) <= -8.5]
    runs, first = [], deep[0]
    for a, b in zip(deep, deep[1:] + [None]):
        if b != a + 1:
            runs.append((max(first, 1), min(a, L - 3)))
            first = b
    for i, (a, b) in enumerate(runs):
        lv.props.append({"name": "Streets Over %d" % (i + 1), "kind": "cover", "spline": "MainSpline", "from": a,
                         "to": round(b, 1), "width": 26})
    lv.props.append({"name": "Skyline", "kind": "tower", "scatter": scatter(21, 70, (-1200, -800), (1200, 800), 0.7, 1.3),
                     "clearance": 20})
    lv.props.append({"name": "Street Lamps", "kind": "lamp", "items": along(lv, surface_from + 40, surface_to - 40, 30, 8),
                     "clearance": 4})
    for i, x in enumerate(range(-1000, 1100, 250)):
        lv.props.append({"name": "Avenue %d" % i, "kind": "ground", "min": [x, -800], "max": [x + 14, 820], "layers": ["Asphalt"]})
    for i, z in enumerate(range(-700, 800, 300)):
        lv.props.append({"name": "Street %d" % i, "kind": "ground", "min": [-1150, z], "max": [1150, z + 12], "layers": ["Asphalt"]})
    lv.props.append({"name": "Square", "kind": "ground", "min": [-200, -120], "max": [200, 120], "layers": ["Park"]})
    lv.scenery = [{"name": "Park Trees", "kind": "trees", "scatter": scatter(3, 40, (-200, -120), (200, 120)), "clearance": 12}]
    lv.sky = sky([0.3, 0.42, 0.65], [0.75, 0.78, 0.82], [0.3, 0.3, 0.3], [0.45, 0.45, 0.48],
                 [0.7, 0.72, 0.75], 200, 1400)
    lv.sun = {"rotation": [45, -30, 0], "color": [1.0, 0.96, 0.9], "intensity": 1.0}
    # The opposing line in its own tubes and halls, beside the main line's halls all the way under
    # the streets, so that it swings in only near the portals, and slowly there since they stand
    # near the bends; on the surface it keeps away from the street lamps.
    hall = KEEP_OUT["undergroundHall"]
    lv.opposite_line("left", extra=[(0.0, surface_from, hall), (surface_to, L, hall)], ease=170.0)
    equip(lv, signals="multiAspect", posts=(1960, 4120),
          animated=[{"kind": "flag", "position": beside(lv, 2600, 25)}, {"kind": "flag", "position": beside(lv, 3400, 25)},
                    {"kind": "weatherVane", "position": beside(lv, 3042.5, 40)}])
    lv.props += [
        wood(lv, "Square Wood", (surface_from + surface_to) / 2, 40, 30, 40, ["oak", "birch", "poplar"], 71),
        hedgerow(lv, "Park Hedge", surface_from + 60, surface_to - 60, -14, ["bush", "poplar"], 72),
        verge(lv, ["grass", "flowers"], 73, stretch=(surface_from, surface_to))]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def metro():
    loop = Loop([(-1100, -350, 330), (1000, -350, 330), (1000, 450, 330), (-1100, 450, 330)])
    L = loop.length
    loop.profile = [(0, 0), (L / 2, 0)]
    lv = Level("Metro", loop)
    lv.terrain = terrain_box(loop, 380, 4.5, height=60, base=14, seed=81,
                             octaves=[{"scale": 500, "amplitude": 1.2}, {"scale": 160, "amplitude": 2.0}],
                             corridor={"halfWidth": 9, "blend": 40, "depth": 0},
                             layers=[{"name": "Concrete", "color": [0.6, 0.6, 0.58]},
                                     {"name": "Yard", "color": [0.45, 0.44, 0.42]},
                                     {"name": "Grass", "color": [0.38, 0.52, 0.28]},
                                     {"name": "Ballast", "color": [0.44, 0.41, 0.38]}],
                             rules=[{"layer": "Grass", "maxHeight": 14.2, "blend": 0.5}, {"layer": "Concrete", "minHeight": 14.2, "blend": 0.5}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    s = straights(loop)
    lv.station("Harbour", 440, "left", 130)
    lv.passing_loop("HarbourLoop", 180, 880, offset=5.0)
    old = (s[2][0] + s[2][1]) / 2
    lv.station("Old Town", old, "right", 120)
    lv.siding("ContainerSiding", 1000, 350, offset=5.0)
    # The harbour lies south of the first straight: quays along the line, basins beyond.
    qz = -350 - 70
    t = lv.terrain
    lo = (t["origin"][0] + 40, t["origin"][2] + 20)
    level = lv.water("Harbour Basin", lo, (t["origin"][0] + t["size"][0] - 40, qz), depth=9, below=0.8, shore=3,
                     color=[0.14, 0.3, 0.42], secondColor=[0.02, 0.05, 0.1])
    lv.props.append({"name": "Container Cranes", "kind": "crane", "items": [
        {"position": [x, qz + 14], "yaw": -90} for x in (-700, -600, -500, 150, 250, 350, 450)], "clearance": 8})
    lv.props.append({"name": "Ships", "kind": "ship", "level": level, "items": [
        {"position": [-600, qz - 48], "yaw": 90}, {"position": [300, qz - 48], "yaw": 90},
        {"position": [-150, qz - 260], "yaw": 75}, {"position": [700, qz - 200], "yaw": 110}], "clearance": 30})
    lv.props.append({"name": "Container Stacks", "kind": "containers", "scatter": scatter(4, 40, (-950, -330), (850, -300)),
                     "clearance": 6})
    lv.props.append({"name": "Yard Stacks", "kind": "containers", "scatter": scatter(6, 50, (1000, -300), (1400, 400)),
                     "clearance": 10})
    lv.props.append({"name": "Warehouses", "kind": "warehouse", "items": [
        {"position": [x, -260], "yaw": 90} for x in (-900, -760, -620, -300, -160, 0, 560, 700)], "clearance": 10})
    lv.props.append({"name": "Old Town Towers", "kind": "tower", "scatter": scatter(7, 30, (-900, 520), (800, 900), 0.5, 0.9),
                     "clearance": 25, "color": [0.75, 0.7, 0.62]})
    lv.props.append({"name": "Quay Lamps", "kind": "lamp", "items": along(lv, 60, 1900, 45, 12), "clearance": 5})
    lv.props.append({"name": "Yard", "kind": "ground", "min": [-1000, -345], "max": [900, -290], "layers": ["Yard"]})
    lv.scenery = [
        {"name": "Old Town", "kind": "houses", "color": [0.85, 0.72, 0.55], "secondColor": [0.65, 0.28, 0.18],
         "scatter": scatter(19, 40, (-900, 100), (800, 400)), "clearance": 22},
        {"name": "Trees", "kind": "trees", "scatter": scatter(23, 160, (-1300, 80), (1300, 1000)), "clearance": 12},
    ]
    lv.sky = sky([0.25, 0.45, 0.8], [0.8, 0.86, 0.92], [0.3, 0.35, 0.4], [0.44, 0.46, 0.52],
                 [0.75, 0.8, 0.86], 280, 1700)
    lv.sun = {"rotation": [42, -60, 0], "color": [1.0, 0.96, 0.88], "intensity": 1.1}
    equip(lv, signals="multiAspect", hand="left", electric=True, wired_branches={"HarbourLoop": "right", "ContainerSiding": "right"},
          towns=[("Old Town Railings", (700, 450), (-800, 450), "left", 8)],
          animated=[{"kind": "flag", "position": beside(lv, 700, 18)}, {"kind": "flag", "position": beside(lv, 1500, 18)},
                    {"kind": "weatherVane", "position": beside(lv, 1200, -30)},
                    {"kind": "portCrane", "position": [-100, qz + 15]}, {"kind": "portCrane", "position": [800, qz + 15]}])
    lv.props += [
        wood(lv, "Harbour Park", 2300, -60, 40, 70, ["oak", "birch", "poplar"], 81),
        hedgerow(lv, "Old Town Hedge", 3500, 4200, -20, ["bush", "poplar"], 82),
        verge(lv, ["grass", "flowers"], 83)]
    lv.camera = camera_at(lv, 60, side=-30)
    return lv


# ---------------------------------------------------------------------------------------------
def city():
    loop = Loop([(-1000, -500, 380), (1000, -500, 380), (1000, 500, 380), (-1000, 500, 380)])
    L = loop.length
    s = straights(loop)
    el_from, el_to = s[2][0] + 60, s[2][1] - 60
    # Up onto the elevated line along the avenue and down again.
    loop.profile = [(0, 0), (el_from - 500, 0), (el_from, 9), (el_to, 9), (el_to + 500, 0)]
    lv = Level("City", loop)
    lv.terrain = terrain_box(loop, 320, 4.5, height=60, base=14, seed=91,
                             octaves=[{"scale": 600, "amplitude": 1.0}, {"scale": 160, "amplitude": 2.0}],
                             corridor={"halfWidth": 9, "blend": 25, "depth": 0},
                             layers=[{"name": "Snowy", "color": [0.86, 0.88, 0.9]},
                                     {"name": "Asphalt", "color": [0.28, 0.28, 0.3]},
                                     {"name": "Sidewalk", "color": [0.62, 0.62, 0.63]},
                                     {"name": "Ballast", "color": [0.4, 0.38, 0.37]}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    lv.station("Boston", 440, "left", 130)
    lv.passing_loop("BostonLoop", 180, 900, offset=5.0)
    lv.station("Back Bay", 1100, "left", 100)
    lv.station("New York", (el_from + el_to) / 2, "left", 120)
    lv.siding("FreightSiding", 960, 200, offset=5.0)
    lv.props.append({"name": "Elevated Line", "kind": "viaduct", "spline": "MainSpline", "from": round(el_from - 250, 1),
                     "to": round(el_to + 250, 1), "depth": 9, "width": 45})
    # Streets on a grid; towers in the blocks between them.
    for i, x in enumerate(range(-1150, 1200, 230)):
        lv.props.append({"name": "Avenue %d" % i, "kind": "ground", "min": [x, -1000], "max": [x + 16, 1000],
                         "layers": ["Asphalt"]})
    for i, z in enumerate(range(-950, 1000, 200)):
        lv.props.append({"name": "Street %d" % i, "kind": "ground", "min": [-1200, z], "max": [1200, z + 14],
                         "layers": ["Asphalt"]})
    lv.props.append({"name": "Downtown", "kind": "tower", "scatter": scatter(33, 90, (-700, -380), (700, 380), 0.9, 1.6),
                     "clearance": 22})
    lv.props.append({"name": "Uptown", "kind": "tower", "scatter": scatter(35, 80, (-1250, -950), (1250, 950), 0.6, 1.1),
                     "clearance": 22, "color": [0.7, 0.6, 0.52], "secondColor": [0.25, 0.28, 0.35]})
    lv.props.append({"name": "Street Lamps", "kind": "lamp", "items": along(lv, 60, 1700, 40, -11), "clearance": 5})
    lv.props.append({"name": "Commuters", "kind": "crowd", "items": along(lv, 400, 480, 20, -4.4, seed=2, turn=90), "clearance": 1})
    lv.scenery = [
        {"name": "Brownstones", "kind": "houses", "color": [0.5, 0.32, 0.25], "secondColor": [0.25, 0.25, 0.28],
         "scatter": scatter(43, 50, (-1250, -950), (1250, 950)), "clearance": 22},
        {"name": "Street Trees", "kind": "trees", "secondColor": [0.3, 0.38, 0.3],
         "scatter": scatter(45, 120, (-1250, -950), (1250, 950)), "clearance": 12},
    ]
    lv.sky = sky([0.45, 0.52, 0.62], [0.82, 0.84, 0.87], [0.5, 0.5, 0.52], [0.5, 0.52, 0.56],
                 [0.8, 0.82, 0.85], 220, 1300)
    lv.sun = {"rotation": [35, -40, 0], "color": [0.95, 0.96, 1.0], "intensity": 0.95}
    # The opposing line on the loop and siding side: every platform and the street lamps are on the left.
    lv.opposite_line("right")
    equip(lv, signals="multiAspect", electric=True, cuts=(el_from - 500, el_from, el_to, el_to + 500),
          wired_branches={"BostonLoop": "right", "FreightSiding": "right"},
          towns=[("East Side Railings", (1000, -300), (1000, 300), "left", 9),
                 ("West Side Railings", (-1000, 300), (-1000, -300), "left", 9)],
          animated=[{"kind": "flag", "position": beside(lv, 440, -25)},
                    {"kind": "weatherVane", "position": beside(lv, 1100, -30)}])
    lv.props += [
        wood(lv, "Park Wood", 2400, 70, 60, 90, ["oak", "birch", "spruce"], 91),
        verge(lv, ["dryGrass"], 92, count=25)]
    lv.camera = camera_at(lv, 60, side=-30)
    return lv


# ---------------------------------------------------------------------------------------------
def airport_run():
    loop = Loop([(-1000, -450, 360), (1000, -450, 360), (1000, 450, 360), (-1000, 450, 360)])
    L = loop.length
    s = straights(loop)
    el_from, el_to = s[2][0] + 100, s[2][1] - 100
    loop.profile = [(0, 0), (el_from - 450, 0), (el_from, 8), (el_to, 8), (el_to + 450, 0)]
    lv = Level("AirportRun", loop)
    lv.terrain = terrain_box(loop, 340, 4.5, height=60, base=14, seed=101,
                             octaves=[{"scale": 700, "amplitude": 1.0}, {"scale": 160, "amplitude": 2.0}],
                             corridor={"halfWidth": 9, "blend": 25, "depth": 0},
                             layers=[{"name": "Grass", "color": [0.45, 0.58, 0.32]},
                                     {"name": "Runway", "color": [0.26, 0.26, 0.28]},
                                     {"name": "Apron", "color": [0.62, 0.62, 0.6]},
                                     {"name": "Marking", "color": [0.92, 0.92, 0.9]},
                                     {"name": "Ballast", "color": [0.44, 0.41, 0.38]}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    lv.station("Terminal 1", 440, "left", 130)
    lv.passing_loop("Terminal1Loop", 180, 900, offset=5.0)
    lv.station("Terminal 2", 1150, "left", 110)
    lv.station("Terminal 3", (el_from + el_to) / 2, "left", 120)
    lv.props.append({"name": "Airside Viaduct", "kind": "viaduct", "spline": "MainSpline", "from": round(el_from - 300, 1),
                     "to": round(el_to + 300, 1), "depth": 8, "width": 40})
    # Two runways inside the loop, their centre lines, and the aprons by the terminals.
    for i, z in enumerate((-200, 170)):
        lv.props.append({"name": "Runway %d" % i, "kind": "ground", "min": [-700, z - 22], "max": [700, z + 22], "layers": ["Runway"]})
        lv.props.append({"name": "Centre Line %d" % i, "kind": "ground", "min": [-680, z - 1], "max": [680, z + 1],
                         "layers": ["Marking", "Runway"], "strip": 30, "axis": "x"})
    lv.props.append({"name": "Apron", "kind": "ground", "min": [-700, -400], "max": [700, -260], "layers": ["Apron"]})
    lv.props.append({"name": "Terminals", "kind": "terminal", "items": [
        {"position": [x, -330], "yaw": 90} for x in (-420, 0, 420)], "clearance": 12})
    # One taxiing in beside the line where the trains set out, as a welcome to the airport.
    lv.props.append({"name": "Parked Aircraft", "kind": "aircraft", "items": [
        {"position": [x, -282], "yaw": 0} for x in (-540, -300, -80, 80, 300, 540)] + [
        {"position": r3(lv.beside(70, -50)), "yaw": 90, "scale": 1.3}], "clearance": 20})
    lv.props.append({"name": "Taxiing Aircraft", "kind": "aircraft", "secondColor": [0.75, 0.15, 0.12], "items": [
        {"position": [-300, -200], "yaw": 90}, {"position": [250, 170], "yaw": -90}, {"position": [600, -100], "yaw": 180}],
        "clearance": 20})
    lv.props.append({"name": "Control Tower", "kind": "controlTower", "items": [{"position": [150, 30]}], "clearance": 20})
    lv.props.append({"name": "Platform Crowd", "kind": "crowd", "items": along(lv, 400, 480, 20, -4.4, seed=5, turn=90),
                     "clearance": 1})
    lv.props.append({"name": "Car Parks", "kind": "ground", "min": [-900, 560], "max": [900, 700], "layers": ["Apron"]})
    lv.props.append({"name": "Hotels", "kind": "tower", "scatter": scatter(7, 14, (-1100, 720), (1100, 950), 0.5, 0.8),
                     "clearance": 25, "color": [0.85, 0.82, 0.75]})
    lv.scenery = [{"name": "Trees", "kind": "trees", "scatter": scatter(9, 120, (-1300, 560), (1300, 1000)), "clearance": 12}]
    lv.sky = sky([0.25, 0.47, 0.85], [0.82, 0.87, 0.93], [0.4, 0.42, 0.4], [0.45, 0.47, 0.52],
                 [0.8, 0.85, 0.9], 300, 1800)
    lv.sun = {"rotation": [45, -35, 0], "color": [1.0, 0.97, 0.9], "intensity": 1.1}
    # The opposing line on the passing loop's side, outside: the terminals and their platforms are inside.
    lv.opposite_line("right")
    shuttle = [("bus", 40, 7, "forward", [0.9, 0.9, 0.92]), ("car", 300, 9, "backward", None),
               ("van", 520, 8, "forward", [0.95, 0.75, 0.1])]
    equip(lv, signals="multiAspect", electric=True, cuts=(el_from - 450, el_from, el_to, el_to + 450),
          wired_branches={"Terminal1Loop": "right"},
          roads=[road("Airport Road East", [(650, 0), (1300, 0)], shuttle),
                 road("Airport Road West", [(-1300, 0), (-650, 0)], shuttle)],
          animated=[{"kind": "flag", "position": [-720, -200]}, {"kind": "flag", "position": [720, 170]},
                    {"kind": "weatherVane", "position": [170, 50]}, {"kind": "radar", "position": [260, 60]}])
    lv.props += [
        hedgerow(lv, "Perimeter Hedge", 60, 1400, 25, ["bush", "poplar"], 101),
        wood(lv, "Airfield Wood", 2000, 70, 50, 80, ["oak", "birch", "pine"], 102),
        verge(lv, ["grass", "flowers"], 103)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def desert():
    loop = Loop([(-1100, -500, 400), (1100, -450, 420), (950, 480, 400), (-1050, 420, 400)])
    L = loop.length
    loop.profile = [(0, 0), (1500, 4), (3000, 1), (4300, 3), (5400, 0)]
    lv = Level("Desert", loop)
    lv.terrain = terrain_box(loop, 380, 4.5, height=90, base=20, seed=111,
                             octaves=[{"scale": 800, "amplitude": 6}, {"scale": 150, "amplitude": 1.5}],
                             corridor={"halfWidth": 9, "blend": 50, "depth": 0},
                             layers=[{"name": "Sand", "color": [0.86, 0.72, 0.5]},
                                     {"name": "RedSand", "color": [0.78, 0.5, 0.32]},
                                     {"name": "Scrub", "color": [0.62, 0.6, 0.4]},
                                     {"name": "Ballast", "color": [0.55, 0.48, 0.4]}],
                             rules=[{"layer": "Sand", "maxHeight": 21, "blend": 3}, {"layer": "RedSand", "minHeight": 21, "blend": 3},
                                    {"layer": "Scrub", "minSlope": 8, "slopeBlend": 3, "strength": 1.5}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    s = straights(loop)
    lv.station("Tucson", 440, "left", 130)
    lv.siding("FreightSiding", 620, 650, offset=5.0)
    lv.station("Yuma", (s[2][0] + s[2][1]) / 2, "right", 110)
    lv.station("Gila Halt", (s[1][0] + s[1][1]) / 2, "left", 40, shelter=True)
    lv.props.append({"name": "Mesas", "kind": "mesa", "items": ring(lv, 12, 0.8, 0.97, 11, (0.7, 1.3), radius=90, clearance=60),
                     "clearance": 60})
    # One butte stands close ahead of Tucson, where the trains set out.
    lv.props.append({"name": "Inner Buttes", "kind": "mesa", "items": [{"position": [-200, -20], "scale": 0.8},
                                                                        {"position": [450, 60], "scale": 0.6},
                                                                        {"position": [-496, -366], "scale": 0.6}],
                     "clearance": 40})
    lv.props.append({"name": "Saguaros", "kind": "saguaro", "scatter": scatter(13, 420, (-1450, -900), (1450, 900), 0.8, 1.4),
                     "clearance": 10})
    lv.scenery = [
        {"name": "Tucson", "kind": "houses", "color": [0.85, 0.7, 0.52], "secondColor": [0.6, 0.35, 0.22],
         "scatter": scatter(17, 14, (-900, -950), (-300, -620)), "clearance": 24},
        {"name": "Mesquite", "kind": "trees", "color": [0.4, 0.3, 0.2], "secondColor": [0.45, 0.5, 0.28],
         "scatter": scatter(19, 50, (-1450, -900), (1450, 900), 0.5, 0.8), "clearance": 12},
        {"name": "Telegraph", "kind": "wires", "spline": "MainSpline", "from": 20, "to": round(L - 40), "side": "right",
         "offset": 12, "spacing": 60},
    ]
    # The heat haze: a pale, warm horizon the fog melts into.
    lv.sky = sky([0.3, 0.52, 0.85], [0.96, 0.9, 0.78], [0.7, 0.58, 0.42], [0.55, 0.5, 0.45],
                 [0.95, 0.88, 0.76], 200, 1400, exponent=0.8)
    lv.sun = {"rotation": [62, -20, 0], "color": [1.0, 0.94, 0.82], "intensity": 1.3}
    # The opposing line away from the freight siding.
    lv.opposite_line("left")
    # The ranch road leaves the line alone by Tucson, where the trains set out.
    equip(lv, roads=[road("Ranch Road", [(-450, -380), (-450, 900)], [("lorry", 100, 7, "forward", [0.6, 0.2, 0.1]),
                                                                     ("car", 800, 9, "backward", [0.85, 0.8, 0.7]),
                                                                     ("van", 1300, 8, "forward", None)]),
                     road("Mesa Road", [(760, 300), (1350, 320)], [("lorry", 60, 6, "forward", None),
                                                                  ("car", 400, 8, "backward", [0.3, 0.3, 0.6])], width=5)],
          towns=[("Tucson Fence", (-668, -490), (-300, -482), "right", 9)],
          animated=[{"kind": "windmill", "position": beside(lv, 1800, 60), "yaw": 120},
                    {"kind": "bonfire", "position": beside(lv, 3000, 45)},
                    {"kind": "flag", "position": beside(lv, 440, 25)}])
    lv.props += [
        wood(lv, "Cactus Stand", 150, -45, 40, 40, ["saguaro", "pricklyPear", "barrelCactus"], 111, kind="stand",
             weights=[2, 3, 3]),
        wood(lv, "Wash Stand", 900, 50, 45, 40, ["saguaro", "pricklyPear", "barrelCactus"], 112, kind="stand",
             weights=[3, 2, 2]),
        wood(lv, "Mesquite Thicket", 1500, -60, 50, 30, ["mesquite", "pricklyPear"], 113, kind="stand"),
        verge(lv, ["dryGrass"], 114, count=25)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def california_coast():
    loop = Loop([(-1100, -400, 340), (1100, -400, 340), (1000, 420, 340), (-1000, 420, 340)])
    L = loop.length
    loop.profile = [(0, 0), (1600, 0), (2600, 14), (3800, 14), (4800, 0)]
    lv = Level("CaliforniaCoast", loop)
    lv.terrain = terrain_box(loop, 380, 4.5, height=140, base=24, seed=121,
                             octaves=[{"scale": 500, "amplitude": 20}, {"scale": 150, "amplitude": 4}],
                             corridor={"halfWidth": 9, "blend": 45, "depth": 0},
                             layers=[{"name": "Beach", "color": [0.9, 0.84, 0.66]},
                                     {"name": "Chaparral", "color": [0.5, 0.55, 0.32]},
                                     {"name": "Cliff", "color": [0.6, 0.5, 0.4]},
                                     {"name": "Ballast", "color": [0.5, 0.46, 0.42]}],
                             rules=[{"layer": "Chaparral", "minHeight": 0, "blend": 2},
                                    {"layer": "Cliff", "minSlope": 22, "slopeBlend": 6, "strength": 2}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    s = straights(loop)
    lv.station("Santa Barbara", 440, "left", 130)
    lv.station("San Luis Obispo", (s[2][0] + s[2][1]) / 2, "right", 120)
    t = lv.terrain
    qz = -400 - 60
    level = lv.water("Pacific Ocean", (t["origin"][0] + 30, t["origin"][2] + 20), (t["origin"][0] + t["size"][0] - 30, qz),
                     depth=14, below=0.8, shore=45, color=[0.12, 0.4, 0.6], secondColor=[0.02, 0.05, 0.12])
    lv.props.append({"name": "Beach", "kind": "ground", "min": [t["origin"][0], qz - 30], "max": [t["origin"][0] + t["size"][0], qz + 50],
                     "layers": ["Beach"]})
    lv.props.append({"name": "Surf", "kind": "ground", "min": [t["origin"][0], qz - 34], "max": [t["origin"][0] + t["size"][0], qz - 30],
                     "layers": ["Beach"]})
    lv.props.append({"name": "Palm Row", "kind": "palm", "items": along(lv, 60, 2000, 28, -22, jitter=3, seed=4),
                     "clearance": 10})
    lv.props.append({"name": "Palms", "kind": "palm", "scatter": scatter(5, 160, (-1300, -380), (1300, 900), 0.9, 1.4),
                     "clearance": 12})
    lv.props.append({"name": "Sailing Boats", "kind": "ship", "level": level, "items": [
        {"position": [-500, qz - 220], "yaw": 80, "scale": 0.4}, {"position": [400, qz - 180], "yaw": 120, "scale": 0.5}],
        "clearance": 20})
    lv.scenery = [
        {"name": "Coastal Town", "kind": "houses", "color": [0.95, 0.93, 0.88], "secondColor": [0.75, 0.35, 0.2],
         "scatter": scatter(21, 40, (-900, -320), (300, 100)), "clearance": 22},
        {"name": "Cypresses", "kind": "trees", "secondColor": [0.2, 0.35, 0.2],
         "scatter": scatter(23, 220, (-1300, -200), (1300, 950)), "clearance": 12},
    ]
    lv.sky = sky([0.22, 0.48, 0.88], [0.8, 0.88, 0.95], [0.3, 0.4, 0.5], [0.45, 0.48, 0.54],
                 [0.78, 0.85, 0.92], 300, 1800)
    lv.sun = {"rotation": [40, 60, 0], "color": [1.0, 0.95, 0.85], "intensity": 1.15}
    equip(lv, towns=[("Coastal Town Fence", (-900, -400), (300, -400), "left", 8)],
          groups=[{"name": "Cypress Row", "kind": "poplars", "rule": "disableWhenClose", "cullDistance": 40,
                   "spline": "MainSpline", "from": 2400, "to": 2700, "spacing": 25, "side": "left", "offset": 18}],
          animated=[{"kind": "flag", "position": beside(lv, 440, -30)},
                    {"kind": "bonfire", "position": beside(lv, 1200, 40)},
                    {"kind": "flag", "position": beside(lv, (s[2][0] + s[2][1]) / 2, 30)}])
    lv.props += [
        wood(lv, "Palm Grove", 300, -55, 30, 30, ["coconutPalm", "datePalm"], 121, kind="grove"),
        orchard(lv, "Orange Grove", 1200, -70, (100, 100), ["orange"], 122, spacing=8),
        wood(lv, "Cypress Wood", 2600, -60, 45, 60, ["cypress", "pine", "oak"], 123),
        verge(lv, ["dryGrass", "flowers", "grass"], 124)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def japan():
    loop = Loop([(-1100, -450, 420), (1100, -450, 420), (1100, 450, 420), (-1100, 450, 420)])
    L = loop.length
    s = straights(loop)
    el_from, el_to = s[0][0] + 600, s[0][1] - 100
    loop.profile = [(0, 0), (el_from - 450, 0), (el_from, 9), (el_to, 9), (el_to + 450, 0)]
    lv = Level("Japan", loop)
    lv.terrain = terrain_box(loop, 380, 4.5, height=120, base=20, seed=131,
                             octaves=[{"scale": 450, "amplitude": 14}, {"scale": 140, "amplitude": 3}],
                             corridor={"halfWidth": 9, "blend": 40, "depth": 0},
                             layers=[{"name": "Paddy", "color": [0.45, 0.62, 0.35]},
                                     {"name": "Flooded", "color": [0.45, 0.58, 0.55]},
                                     {"name": "Woods", "color": [0.2, 0.38, 0.2]},
                                     {"name": "Lane", "color": [0.55, 0.5, 0.42]},
                                     {"name": "Ballast", "color": [0.5, 0.48, 0.46]}],
                             rules=[{"layer": "Paddy", "maxHeight": 24, "blend": 3}, {"layer": "Woods", "minHeight": 24, "blend": 3}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    lv.station("Ōmiya", 400, "left", 130)
    lv.station("Utsunomiya", (s[2][0] + s[2][1]) / 2, "right", 130)
    lv.props.append({"name": "Shinkansen Viaduct", "kind": "viaduct", "spline": "MainSpline", "from": round(el_from - 250, 1),
                     "to": round(el_to + 250, 1), "depth": 9, "width": 40})
    for i, (lo, hi, axis) in enumerate([((-900, -350), (-100, 300), "x"), ((0, -360), (850, 300), "z"),
                                        ((-1300, -800), (-300, -560), "x"), ((200, -820), (1300, -560), "z")]):
        lv.props.append({"name": "Rice Paddies %d" % i, "kind": "ground", "min": list(lo), "max": list(hi),
                         "layers": ["Paddy", "Flooded", "Lane", "Flooded", "Paddy"], "strip": 24, "axis": axis})
    lv.props.append({"name": "Town", "kind": "japaneseHouse", "scatter": scatter(3, 60, (-1000, 520), (600, 800)), "clearance": 18})
    lv.props.append({"name": "Ōmiya Town", "kind": "japaneseHouse", "scatter": scatter(4, 30, (-1000, -900), (-200, -560)),
                     "clearance": 18})
    # The approach to a shrine beside the line just out of the start, seen from the first seconds.
    approach = [{"position": [-530, z], "yaw": 0, "scale": k} for z, k in ((-482, 1.3), (-502, 1.15), (-522, 1.0))]
    lv.props.append({"name": "Shrine Gates", "kind": "torii", "items": approach + [{"position": [-650, 650], "yaw": 0},
                                                                                   {"position": [-650, 680], "yaw": 0},
                                                                                   {"position": [700, -650], "yaw": 90}],
                     "clearance": 10})
    lv.props.append({"name": "Commuters", "kind": "crowd", "items": along(lv, 360, 440, 20, -4.4, seed=6, turn=90),
                     "clearance": 1})
    lv.scenery = [
        {"name": "Wooded Hills", "kind": "trees", "secondColor": [0.18, 0.38, 0.18],
         "scatter": scatter(31, 500, (-1450, -950), (1450, 950), 0.9, 1.4), "clearance": 12},
    ]
    lv.sky = sky([0.3, 0.5, 0.82], [0.85, 0.88, 0.92], [0.4, 0.45, 0.4], [0.46, 0.48, 0.52],
                 [0.82, 0.86, 0.9], 280, 1600)
    lv.sun = {"rotation": [45, -30, 0], "color": [1.0, 0.96, 0.9], "intensity": 1.1}
    equip(lv, signals="multiAspect", hand="left", electric=True, cuts=(el_from - 450, el_from, el_to, el_to + 450),
          towns=[("Ōmiya Town Fence", (-700, -450), (-200, -450), "right", 8)],
          groups=[{"name": "Cedar Row", "kind": "poplars", "rule": "disableWhenClose", "cullDistance": 40,
                   "spline": "MainSpline", "from": 2400, "to": 2700, "spacing": 25, "side": "right", "offset": 18}],
          animated=[{"kind": "millWheel", "position": beside(lv, 900, -40), "yaw": 0},
                    {"kind": "flag", "position": beside(lv, 400, -25)},
                    {"kind": "flag", "position": [-640, 630]}])
    lv.props += [
        wood(lv, "Shrine Wood", 150, 100, 35, 80, ["cedar", "bamboo", "cherry"], 131, weights=[5, 2, 1]),
        wood(lv, "Bamboo Grove", 700, -40, 25, 25, ["bamboo"], 132, kind="grove"),
        orchard(lv, "Cherry Orchard", 1300, 60, (70, 70), ["cherry"], 133, spacing=9),
        verge(lv, ["grass", "flowers"], 134)]
    lv.camera = camera_at(lv, 60)
    return lv


# ---------------------------------------------------------------------------------------------
def kids_scene():
    loop = Loop([(-800, -500, 300), (800, -500, 300), (950, 0, 260), (800, 500, 300), (-800, 500, 300), (-950, 0, 260)])
    L = loop.length
    loop.profile = [(0, 0), (L / 2, 0)]
    lv = Level("KidsScene", loop)
    lv.terrain = terrain_box(loop, 300, 4.5, height=40, base=10, seed=141,
                             octaves=[{"scale": 400, "amplitude": 0.5}, {"scale": 150, "amplitude": 10}],
                             corridor={"halfWidth": 9, "blend": 20, "depth": 0},
                             layers=[{"name": "Carpet", "color": [0.35, 0.6, 0.85]},
                                     {"name": "RugRed", "color": [0.9, 0.35, 0.35]},
                                     {"name": "RugYellow", "color": [0.98, 0.85, 0.3]},
                                     {"name": "RugGreen", "color": [0.45, 0.8, 0.4]},
                                     {"name": "Ballast", "color": [0.7, 0.6, 0.5]}],
                             trackLayer={"layer": "Ballast", "halfWidth": 3.5})
    lv.station("Toy Town", 400, "left", 120)
    lv.passing_loop("ToyLoop", 160, 860, offset=5.0)
    lv.station("Teddy Halt", L / 2 + 300, "left", 100)
    lv.props.append({"name": "Rug", "kind": "ground", "min": [-600, -380], "max": [600, 380],
                     "layers": ["RugRed", "RugYellow", "RugGreen", "RugYellow"], "strip": 60, "axis": "x"})
    lv.props.append({"name": "Toy Blocks", "kind": "toyBlocks", "scatter": scatter(3, 90, (-1200, -900), (1200, 900), 1.5, 3.0),
                     "clearance": 12})
    lv.scenery = [
        {"name": "Toy Houses", "kind": "houses", "color": [0.98, 0.9, 0.5], "secondColor": [0.9, 0.2, 0.25],
         "scatter": scatter(5, 30, (-500, -300), (500, 300), 1.0, 1.4), "clearance": 20},
        {"name": "Lollipop Trees", "kind": "trees", "color": [0.95, 0.95, 0.95], "secondColor": [0.95, 0.4, 0.7],
         "scatter": scatter(7, 120, (-1200, -900), (1200, 900), 1.2, 2.0), "clearance": 12},
        {"name": "Toy Fence", "kind": "fence", "spline": "MainSpline", "from": 900, "to": 1800, "side": "left", "offset": 8,
         "color": [0.95, 0.3, 0.3]},
    ]
    lv.sky = sky([0.55, 0.75, 0.98], [0.95, 0.93, 0.98], [0.9, 0.85, 0.9], [0.6, 0.6, 0.65],
                 [0.92, 0.92, 0.98], 300, 1600)
    lv.sun = {"rotation": [55, -30, 0], "color": [1.0, 0.98, 0.95], "intensity": 1.1}
    equip(lv, roads=[road("Toy Road", [(-250, 200), (-250, 800)], [("car", 40, 8, "forward", [0.95, 0.2, 0.2]),
                                                                   ("bus", 250, 6, "backward", [0.98, 0.85, 0.2]),
                                                                   ("van", 450, 7, "forward", [0.3, 0.6, 0.95])])],
          animated=[{"kind": "windmill", "position": beside(lv, 1800, -60), "yaw": 90},
                    {"kind": "flag", "position": beside(lv, 400, -25)},
                    {"kind": "weatherVane", "position": beside(lv, 2000, -50)},
                    {"kind": "picnic", "position": beside(lv, 3000, -40), "yaw": 15}])
    lv.props += [
        wood(lv, "Lollipop Wood", 200, 50, 35, 30, ["lollipop", "bush"], 141),
        hedgerow(lv, "Toy Hedge", 600, 1000, -20, ["bush", "lollipop"], 142),
        verge(lv, ["flowers", "grass"], 143)]
    lv.camera = camera_at(lv, 60)
    return lv


ROUTES = {"MountainTrail": mountain_trail, "FarmLand": farm_land, "IndianScene": indian_scene, "Subway": subway,
          "Metro": metro, "City": city, "AirportRun": airport_run, "Desert": desert, "CaliforniaCoast": california_coast,
          "Japan": japan, "KidsScene": kids_scene}

if __name__ == "__main__":
    names = sys.argv[1:] or list(ROUTES)
    for name in names:
        lv = ROUTES[name]()
        lv.write(os.path.join(DATA, name + ".json"))
        print("%s: %.0f units, %d stations, max grade %.3f" % (name, lv.loop.length, len(lv.stations), lv.loop.max_grade()))
