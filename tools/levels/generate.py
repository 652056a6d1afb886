#!/usr/bin/env python3
"""Writes assets/levels/environments.json and the layouts in assets/levels/levels.json.

Each level's authored fields in levels.json (its environment, its mission numbers and objective
texts, its look) are read from the file and written back unchanged; this tool places only the
player's start, the points and the links. The seven environments are laid out by hand-tuned rules below and the thirty levels placed
in them from a fixed seed, so running this again gives the same files. Every spawn, cover and
patrol point is kept only if the player's start sees it (a clear line to its chest or head
height) and lies at a distance a sniper wants; the game's loader checks the same again.

Then each place is dressed: every block of the layout becomes a prefab of primitive parts that
stays inside its block (so the lines kept above stay clear), props, trees and far buildings are
added only where they block no kept line, point or walk between points, and a terrain is
written that is flat over the play area and rises outside it. The prefabs are listed once in
environments.json and the objects name them; the game gives every solid part a collider of its
shape, and this tool checks every point is still seen over the parts as it draws them.
"""
import json
import math
import os
import random

SEED = 20261224
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "levels"))

# name, ground colour, building colour, accent colour, prop density
THEMES = [
    ("Night Town", "#3A352E", "#5B5247", "#7A6A55", 1.0),
    ("Harbour Yard", "#5E6063", "#7D8287", "#A8552F", 1.1),
    ("Snow Pass", "#E8EDF1", "#B9C3CC", "#6F7F8C", 0.8),
    ("Pine Forest", "#3E4D2F", "#5A4A36", "#2F3B24", 1.2),
    ("River Swamp", "#4A5236", "#6B5E45", "#34402A", 1.0),
    ("Coast Fort", "#8E8670", "#9C9A92", "#55606B", 1.1),
    ("Desert City", "#C9A46B", "#D8BE8C", "#9A6B3C", 1.0),
]
# Each place's light: toward the sun (the player looks along +z), the sun's colour and the
# ambient colours from the sky and from the ground.
LIGHTS = [
    ((-0.45, 0.55, 0.7), "#9AAAD2", "#3C4668", "#1C1C22"),   # moonlight over the town
    ((0.35, 0.8, 0.45), "#A8A49A", "#7A828C", "#4A4844"),    # overcast harbour
    ((-0.5, 0.55, 0.65), "#F2EDE0", "#8294B4", "#9AA2AC"),   # high sun on snow
    ((0.7, 0.22, 0.68), "#E09050", "#3C4862", "#1E2218"),    # low sun through the pines
    ((-0.6, 0.6, -0.35), "#D2C8A6", "#5A646E", "#2E3026"),   # hazy day over the works
    ((-0.62, 0.26, 0.74), "#F0AA7A", "#5C6C8A", "#302A2A"),  # dawn between the blocks
    ((0.55, 0.5, 0.66), "#F6DEAE", "#7C8AA2", "#6A5640"),    # afternoon in the village
]
# The fields of a level entry that are authored in levels.json, not generated.
AUTHORED_FIELDS = ("level", "environment", "mission", "look")

TOWER_HEIGHT = 7.0   # the player's firing platform
EYE = 1.6
CHEST = 1.2          # a spawn or cover point counts as seen when its chest or head is
HEAD = 1.7
MIN_DIST, MAX_DIST = 20.0, 120.0
GRAZE = 0.1          # metres a clear line keeps from every box
# The band (flat distance from the tower) of the forward points: spawns and cover near enough
# that a head shot taken there counts (the kit counts head shots from closer than 15 units;
# the tower adds about 5 units of height).
NEAR_BAND = (8.0, 11.5)
# The head shots a level's objectives ask for (its mission's "headShotGoal") and the force it
# sends decide its share of forward spawns: a level asking for many gets a bigger share.


def force_of(level):
    if level <= 4:
        return level + 4
    if level <= 9:
        return level + 5
    if level <= 19:
        return level // 2 + 10
    if level <= 24:
        return level // 2 + 20
    return 40


def read_authored():
    """The authored fields of every level in the committed levels.json, by level number."""
    with open(os.path.join(OUT, "levels.json")) as f:
        entries = json.load(f)["levels"]
    return {e["level"]: {k: e[k] for k in AUTHORED_FIELDS} for e in entries}


def head_shot_goal(authored):
    return authored["mission"].get("headShotGoal", 0)


def forward_share(level, head_shots):
    """The share of spawn points in the forward band: the objective's share of the force and
    a margin for misses, and a few forward spawns on every level so no level is all long shots."""
    return min(0.9, max(0.25, head_shots / force_of(level) + 0.5))


def hexcol(c):
    return c


def box(kind, x, y, z, sx, sy, sz, colour, yaw=0.0):
    return {"kind": kind, "position": [round(x, 2), round(y, 2), round(z, 2)],
            "size": [round(sx, 2), round(sy, 2), round(sz, 2)], "yaw": round(yaw, 1),
            "colour": colour}


def ray_hits_box(o, d, length, b):
    """Slab test against a yaw-rotated box; True when the segment enters it."""
    cx, cy, cz = b["position"]
    sx, sy, sz = b["size"]
    yaw = math.radians(b["yaw"])
    c, s = math.cos(yaw), math.sin(yaw)
    # into the box's frame (rotation about y)
    def local(v, is_point):
        x, y, z = v
        if is_point:
            x, y, z = x - cx, y - cy, z - cz
        return (c * x - s * z, y, s * x + c * z)
    lo = local(o, True)
    ld = local(d, False)
    tmin, tmax = 0.0, length
    # A line that only grazes a box counts as blocked: the game's physics may see the graze.
    for a, half in zip(range(3), (sx / 2 + GRAZE, sy / 2 + GRAZE, sz / 2 + GRAZE)):
        if abs(ld[a]) < 1e-9:
            if abs(lo[a]) > half:
                return False
        else:
            t1 = (-half - lo[a]) / ld[a]
            t2 = (half - lo[a]) / ld[a]
            if t1 > t2:
                t1, t2 = t2, t1
            tmin, tmax = max(tmin, t1), min(tmax, t2)
            if tmin > tmax:
                return False
    return True


def clear_line(a, b, boxes, ignore=None):
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(v * v for v in d))
    d = [v / length for v in d]
    # stop short of the target so a point beside a crate is not blocked by its own crate's edge
    for bx in boxes:
        if bx is ignore or bx["kind"] in ("mine",):
            continue
        if ray_hits_box(a, d, length - 0.3, bx):
            return False
    return True


def seen_from(eye, point, boxes):
    x, y, z = point
    return any(clear_line(eye, (x, y + h, z), boxes) for h in (CHEST, HEAD))


def inside_any(x, z, boxes, margin):
    for b in boxes:
        cx, _, cz = b["position"]
        sx, _, sz = b["size"]
        r = max(sx, sz) / 2 + margin
        if abs(x - cx) < r and abs(z - cz) < r:
            return True
    return False


def make_environment(index, count, rng):
    """Environment index with a firing tower for each of the count levels played in it."""
    name, ground, building, accent, density = THEMES[index]
    objects = []
    # The firing line: a row of towers along z = 0, one per level of this environment.
    starts = []
    for k in range(count):
        x = -60 + k * (120 / max(count - 1, 1))
        objects.append(box("building", x, TOWER_HEIGHT / 2, -3, 6, TOWER_HEIGHT, 6, building))
        objects.append(box("wall", x, TOWER_HEIGHT + 0.3, 0.2, 6, 0.6, 0.4, accent))  # parapet
        starts.append((x, TOWER_HEIGHT, -0.8))
    # Buildings deep in the field and at the flanks; they frame the field, the towers see past.
    for _ in range(int(10 * density)):
        x = rng.uniform(-140, 140)
        z = rng.uniform(40, 170)
        w, d = rng.uniform(8, 18), rng.uniform(8, 18)
        h = rng.uniform(5, 14)
        if abs(x) < 35 and z < 130:
            x = math.copysign(rng.uniform(50, 140), x if x else 1)
        objects.append(box("building", x, h / 2, z, w, h, d, building, rng.choice([0, 90, 15, -20])))
    # Low walls and sandbag lines, crates, rocks or trees: cover a man can hide behind.
    for _ in range(int(26 * density)):
        x, z = rng.uniform(-110, 110), rng.uniform(22, 125)
        if inside_any(x, z, objects, 2.0):
            continue
        kind = rng.choice(["wall", "crate", "crate", "rock"] if index != 3 else ["tree", "rock", "crate"])
        if kind == "wall":
            objects.append(box("wall", x, 0.6, z, rng.uniform(4, 9), 1.2, 0.6, accent, rng.choice([0, 90, 30])))
        elif kind == "crate":
            s = rng.uniform(1.0, 1.6)
            objects.append(box("crate", x, s / 2, z, s, s, s, accent, rng.uniform(0, 90)))
        elif kind == "tree":
            objects.append(box("tree", x, 3.0, z, 0.6, 6.0, 0.6, "#4B3A26"))
        else:
            objects.append(box("rock", x, 0.7, z, rng.uniform(1.5, 3), 1.4, rng.uniform(1.5, 3), "#6E6A64"))
    # Explosive barrels near cover, and a mine or two on the approach.
    for _ in range(int(6 * density)):
        x, z = rng.uniform(-80, 80), rng.uniform(25, 100)
        if inside_any(x, z, objects, 1.0):
            continue
        objects.append(box("barrel", x, 0.6, z, 0.8, 1.2, 0.8, "#B02A1E"))
    for _ in range(2):
        x, z = rng.uniform(-40, 40), rng.uniform(18, 40)
        objects.append(box("mine", x, 0.05, z, 0.5, 0.1, 0.5, "#2B2B2B"))
    to_sun, sun, sky, bounce = LIGHTS[index]
    env = {"index": index, "name": name,
           "ground": {"size": [320, 360], "centre": [0, 0, 90], "colour": ground},
           "light": {"toSun": list(to_sun), "sun": sun, "sky": sky, "ground": bounce},
           "objects": objects}
    return env, starts


def place_points(rng, eye, boxes, n, want_cover, near=None):
    """Points in front of the tower, seen from it, at sniper distances (or, for the points
    enemies advance to, within near = (lo, hi) of the tower)."""
    points = []
    tries = 0
    lo, hi = near if near else (MIN_DIST, MAX_DIST)
    while len(points) < n and tries < 5000:
        tries += 1
        ang = math.radians(rng.uniform(-60, 60) if near else rng.uniform(-50, 50))
        if near:
            dist = rng.uniform(lo, hi)
        else:
            dist = rng.uniform(MIN_DIST + 5, MAX_DIST - 5) if rng.random() > 0.2 else rng.uniform(MIN_DIST, 40)
        x = eye[0] + math.sin(ang) * dist
        z = eye[2] + math.cos(ang) * dist
        if abs(x) > 150 or inside_any(x, z, boxes, 1.0):
            continue
        if any(math.hypot(x - p[0], z - p[2]) < (3 if near else 6) for p in points):
            continue
        p = (round(x, 2), 0.0, round(z, 2))
        flat = math.hypot(x - eye[0], z - eye[2])
        if not (lo <= flat <= hi):
            continue
        if want_cover and not near_cover(x, z, boxes):
            continue
        if not seen_from(eye, p, boxes):
            continue
        points.append(p)
    return points


def near_cover(x, z, boxes):
    for b in boxes:
        if b["kind"] in ("wall", "crate", "rock", "tree"):
            cx, _, cz = b["position"]
            if 1.0 < math.hypot(x - cx, z - cz) < 3.5:
                return True
    return False


# ---------------------------------------------------------------------------------------------
# Dressing: what each place is made of. The layout above (where every block stands, and every
# point) is kept as it was drawn; here each block becomes a prefab of parts that stays inside
# its box, so every line of sight kept above stays clear. What is added around them (props,
# trees, far buildings, the terrain) is kept only where it blocks no kept line and no walk.

# Per place: building style, wall colours, trim, roof, props it is furnished with, terrain.
# style: "flat" roofs with a parapet, "stepped" gables of boxes, "ruin" broken parapets.
STYLES = [
    dict(style="ruin", walls=["#5B5247", "#4E463D", "#665B4D"], trim="#3A332C", door="#2A2622",
         props=["rubble", "car_wreck", "sandbags", "lamp", "barricade", "rubble"],
         terrain=dict(amp=8, patch="#2E2A25", steep="#4A443C", high="#3A352E", water="#1C2228",
                      highLine=60)),
    dict(style="warehouse", walls=["#7D8287", "#8A7F70", "#6E767E"], trim="#A8552F",
         door="#3C4650",
         props=["container", "container", "bollard", "crane", "pallets", "forklift"],
         terrain=dict(amp=16, sea=True, patch="#55585B", steep="#6B6862", high="#6B6862",
                      water="#2E4452", highLine=60)),
    dict(style="stepped", walls=["#8A6A4E", "#7A5C44", "#9A7A5A"], trim="#EEF2F5", door="#4A3626",
         roof="#E8EEF2",
         props=["snow_pine", "snow_pine", "truck", "fence", "snow_rock", "antenna"],
         terrain=dict(amp=95, patch="#D6DEE6", steep="#7E848A", high="#F4F7FA", water="#9AB0C0",
                      highLine=30)),
    dict(style="stepped", walls=["#5A4A36", "#6A5640", "#4E3F2E"], trim="#2F3B24", door="#3A2C1E",
         roof="#3E4A32",
         props=["pine", "pine", "tent", "campfire", "bush", "log_pile"],
         terrain=dict(amp=38, patch="#34422A", steep="#4A4A40", high="#2E3C26", water="#28342C",
                      highLine=80)),
    dict(style="warehouse", walls=["#6B5E45", "#5E5A52", "#74695A"], trim="#8A7A3A",
         door="#3A3A34",
         props=["tank", "pipes", "container", "fence", "bush", "pallets"],
         terrain=dict(amp=12, patch="#3E4630", steep="#4E4A3E", high="#4A5236", water="#2C3A30",
                      highLine=60)),
    dict(style="flat", walls=["#9C9A92", "#A89C8C", "#8C929A", "#B0A494"], trim="#55606B",
         door="#3A4048",
         props=["car", "lamp", "round_tree", "bus_stop", "car", "bins"],
         terrain=dict(amp=5, patch="#7A7466", steep="#6A665E", high="#8E8670", water="#34485A",
                      highLine=60)),
    dict(style="flat", walls=["#D8BE8C", "#CFB07C", "#E0C898"], trim="#9A6B3C", door="#6A4428",
         props=["palm", "palm", "car_wreck", "sandbags", "awning_stall", "well"],
         terrain=dict(amp=14, patch="#BE9860", steep="#B08A58", high="#D2AE74", water="#4A6A78",
                      highLine=60)),
]

PREFABS = {}


def part(shape, x, y, z, sx, sy, sz, colour=None, yaw=0.0, pitch=0.0, solid=True):
    p = {"shape": shape, "position": [round(x, 2), round(y, 2), round(z, 2)],
         "size": [round(sx, 2), round(sy, 2), round(sz, 2)]}
    if yaw:
        p["yaw"] = round(yaw, 1)
    if pitch:
        p["pitch"] = round(pitch, 1)
    if colour:
        p["colour"] = colour
    if not solid:
        p["solid"] = False
    return p


def prefab(name, parts):
    PREFABS[name] = {"parts": parts}
    return name


def shade(colour, f):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(v * f))) for v in (r, g, b))


# --- geometry for the checks: every part as a box turned by yaw then pitch -------------------

def rot_y(v, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    x, y, z = v
    return (c * x + s * z, y, -s * x + c * z)


def rot_x(v, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    x, y, z = v
    return (x, c * y - s * z, s * y + c * z)


def world_parts(obj):
    """The boxes (centre, size, yaw, pitch) an object is made of, in world space."""
    if "prefab" not in obj:
        return [(tuple(obj["position"]), tuple(obj["size"]), obj["yaw"], 0.0)]
    out = []
    ox, oy, oz = obj["position"]
    for p in PREFABS[obj["prefab"]]["parts"]:
        if p.get("solid", True) is False:
            continue
        dx, dy, dz = rot_y(p["position"], obj["yaw"])
        out.append(((ox + dx, oy + dy, oz + dz), tuple(p["size"]), obj["yaw"] + p.get("yaw", 0.0),
                    p.get("pitch", 0.0)))
    return out


def segment_hits_part(a, b, box, graze=GRAZE, stop_short=0.3):
    (cx, cy, cz), (sx, sy, sz), yaw, pitch = box
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(v * v for v in d))
    if length < 1e-9:
        return False
    d = [v / length for v in d]
    length -= stop_short
    # into the part's frame: undo the yaw, then the pitch
    lo = rot_x(rot_y((a[0] - cx, a[1] - cy, a[2] - cz), -yaw), -pitch)
    ld = rot_x(rot_y(tuple(d), -yaw), -pitch)
    tmin, tmax = 0.0, length
    for k, half in enumerate((sx / 2 + graze, sy / 2 + graze, sz / 2 + graze)):
        if abs(ld[k]) < 1e-9:
            if abs(lo[k]) > half:
                return False
        else:
            t1 = (-half - lo[k]) / ld[k]
            t2 = (half - lo[k]) / ld[k]
            if t1 > t2:
                t1, t2 = t2, t1
            tmin, tmax = max(tmin, t1), min(tmax, t2)
            if tmin > tmax:
                return False
    return True


def seg_point_distance(p, a, b):
    ax, az, bx, bz, px, pz = a[0], a[2], b[0], b[2], p[0], p[2]
    vx, vz = bx - ax, bz - az
    L = vx * vx + vz * vz
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((px - ax) * vx + (pz - az) * vz) / L))
    return math.hypot(ax + t * vx - px, az + t * vz - pz)


class Guard:
    """What the dressing must leave clear in one place: every kept line of sight, the points
    and the walks between them."""

    def __init__(self):
        self.lines = []
        self.points = []
        self.walks = []

    def blocks(self, obj, radius):
        x, _, z = obj["position"]
        for p in self.points:
            if math.hypot(p[0] - x, p[2] - z) < radius + 2.0:
                return True
        for a, b in self.walks:
            if seg_point_distance((x, 0, z), a, b) < radius + 1.2:
                return True
        boxes = world_parts(obj)
        for a, b in self.lines:
            # only lines that pass near the object can meet it
            if seg_point_distance((x, 0, z), a, b) > radius + 1.0:
                continue
            for bx in boxes:
                if segment_hits_part(a, b, bx):
                    return True
        return False


# --- the blocks of the layout, each as a prefab inside its own box ---------------------------

def building_parts(w, h, d, st, rng, tower=False, far=False):
    """Walls with windows and a door, floors and a roof, all inside w x h x d (centred). The
    back wall (+z) faces away from every firing post, so it is one solid block; far away the
    windows are fewer."""
    parts = []
    wall = rng.choice(st["walls"])
    trim, door = st["trim"], st["door"]
    t = 0.3
    style = st["style"]
    roof_h = 0.0
    if style == "stepped":
        roof_h = min(2.4, h * 0.3)
    parapet = 0.0 if style == "stepped" else 0.6
    body = h - roof_h - parapet
    base = -h / 2
    storeys = min(3, max(1, int(round(body / 3.2))))
    sh = body / storeys
    faces = [  # centre along the face normal, face length, axis of the face, is front
        ("z", -(d / 2 - t / 2), w, True), ("z", d / 2 - t / 2, w, False),
        ("x", -(w / 2 - t / 2), d - 2 * t, False), ("x", w / 2 - t / 2, d - 2 * t, False)]
    ww, wh, sill = 1.1, 1.3, 0.95
    for axis, off, L, front in faces:
        if axis == "z" and not front:
            parts.append(part("box", 0, base + body / 2, off, L, body, t, wall))
            continue
        k = max(1, int((L - 1.2) / 3.2))
        if axis == "x" or far:
            k = max(1, k // 2 + (1 if L > 10 and not far else 0))
        if tower:
            k = 1
        xs = [-L / 2 + (i + 0.5) * L / k for i in range(k)]
        door_at = xs[k // 2] if front and not tower else None
        # piers: the columns between openings, the whole body high
        edges = [-L / 2]
        for xc in xs:
            half = (1.2 if xc == door_at else ww) / 2
            edges += [xc - half, xc + half]
        edges.append(L / 2)

        def put(u, y, su, sy, colour=wall):
            if su <= 0.02 or sy <= 0.02:
                return
            if axis == "z":
                parts.append(part("box", u, y, off, su, sy, t, colour))
            else:
                parts.append(part("box", off, y, u, t, sy, su, colour))

        for j in range(0, len(edges), 2):
            a, b = edges[j], edges[j + 1]
            put((a + b) / 2, base + body / 2, b - a, body)
        # the columns of openings: wall below, between and above the windows of each storey
        for i, xc in enumerate(xs):
            wdt = 1.2 if xc == door_at else ww
            y = base
            for s in range(storeys):
                if xc == door_at and s == 0:
                    bottom, top = base, base + 2.2
                else:
                    bottom, top = base + s * sh + sill, base + s * sh + sill + wh
                    if tower:
                        bottom, top = base + s * sh + sh * 0.45, base + s * sh + sh * 0.45 + 0.6
                put(xc, (y + bottom) / 2, wdt, bottom - y)
                y = top
            put(xc, (y + base + body) / 2, wdt, base + body - y)
        if door_at is not None and axis == "z":
            # the door itself, shut, set back in its opening
            parts.append(part("box", door_at, base + 1.1, off + 0.05, 1.2, 2.2, t * 0.5, door))
    # floors: one between each storey and the roof over the top one
    for s in range(1, storeys + 1):
        y = base + s * sh - 0.1
        parts.append(part("box", 0, y, 0, w - 2 * t, 0.2, d - 2 * t, shade(wall, 0.7)))
    # a band of trim at the first floor on the front, for scale
    if storeys > 1:
        parts.append(part("box", 0, base + sh, -d / 2 + 0.04, w, 0.18, 0.08, trim, solid=False))
    top = base + body
    if style == "stepped":
        steps = 4
        roof = st.get("roof", trim)
        for i in range(steps):
            depth = d * (1 - i / steps)
            parts.append(part("box", 0, top + (i + 0.5) * roof_h / steps, 0, w, roof_h / steps,
                              depth, roof if i == steps - 1 else shade(roof, 0.92 + 0.02 * i)))
    else:
        # a parapet round the roof; a ruin's is broken
        for axis, off, L in (("z", -(d / 2 - 0.15), w), ("z", d / 2 - 0.15, w),
                             ("x", -(w / 2 - 0.15), d - 0.6), ("x", w / 2 - 0.15, d - 0.6)):
            pieces = [(-L / 2, L / 2)]
            if style == "ruin":
                cut = rng.uniform(-L / 3, L / 3)
                gap = rng.uniform(1.0, L / 3)
                pieces = [(-L / 2, cut - gap / 2), (cut + gap / 2, L / 2)]
            for a, b in pieces:
                if b - a < 0.3:
                    continue
                hh = parapet * (rng.uniform(0.4, 1.0) if style == "ruin" else 1.0)
                u = (a + b) / 2
                if axis == "z":
                    parts.append(part("box", u, top + hh / 2, off, b - a, hh, 0.3, trim))
                else:
                    parts.append(part("box", off, top + hh / 2, u, 0.3, hh, b - a, trim))
    return parts


def tower_parts(w, h, d, st):
    """The player's firing post: a solid block with pilasters and slits, its top to stand on."""
    wall = st["walls"][0]
    parts = [part("box", 0, 0, 0, w - 0.3, h, d - 0.3, wall)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", sx * (w / 2 - 0.3), 0, sz * (d / 2 - 0.3), 0.6, h, 0.6,
                              shade(wall, 0.8)))
    for y in (-h / 2 + 2.4, -h / 2 + 5.0):
        parts.append(part("box", 0, y, -d / 2 + 0.1, w - 0.6, 0.25, 0.2, st["trim"], solid=False))
    return parts


def low_wall_parts(L, h, d, index, rng, colour):
    st = STYLES[index]
    parts = []
    if index in (0, 6):  # sandbags, three rows laid like bricks
        rows = 3
        bag = 0.85
        for r in range(rows):
            y = -h / 2 + (r + 0.5) * h / rows
            off = (bag / 2) if r % 2 else 0.0
            n = int((L - off) / bag)
            for i in range(n):
                x = -L / 2 + off + (i + 0.5) * bag
                c = shade("#A89A72" if index == 6 else "#6E6452", rng.uniform(0.85, 1.1))
                parts.append(part("box", x, y, 0, bag - 0.04, h / rows - 0.03,
                                  d * (0.95 - 0.1 * r), c))
    elif index in (2, 3):  # logs
        rows = 3
        for r in range(rows):
            y = -h / 2 + (r + 0.5) * h / rows
            dia = min(h / rows, d) * 0.98
            parts.append(part("cylinder", 0, y, 0, dia, L, dia,
                              shade("#6A4E34", rng.uniform(0.85, 1.1)), yaw=90, pitch=90))
    else:  # concrete barrier: a wide foot, a narrow top
        parts.append(part("box", 0, -h / 2 + h * 0.2, 0, L, h * 0.4, d, shade(colour, 1.1)))
        parts.append(part("box", 0, h * 0.2, 0, L, h * 0.6, d * 0.5, shade(colour, 1.2)))
    return parts


def crate_parts(s, rng, colour):
    wood = shade("#8A6A44", rng.uniform(0.85, 1.1))
    frame = shade(wood, 0.7)
    parts = [part("box", 0, 0, 0, s * 0.94, s * 0.94, s * 0.94, wood)]
    e = s * 0.1
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", sx * (s / 2 - e / 2), 0, sz * (s / 2 - e / 2), e, s, e,
                              frame))
    for y in (-1, 1):
        parts.append(part("box", 0, y * (s / 2 - e / 2), 0, s, e, s, frame))
    return parts


def rock_parts(sx, sy, sz, rng, snowy):
    grey = shade("#6E6A64", rng.uniform(0.85, 1.1))
    parts = [part("box", 0, -sy * 0.15, 0, sx * 0.95, sy * 0.7, sz * 0.95, grey, yaw=0)]
    # smaller blocks leaning on it, kept well inside the box
    parts.append(part("box", sx * 0.1, sy * 0.15, -sz * 0.05, sx * 0.55, sy * 0.55, sz * 0.55,
                      shade(grey, 1.1), yaw=20, pitch=12))
    parts.append(part("box", -sx * 0.22, -sy * 0.2, sz * 0.2, sx * 0.4, sy * 0.4, sz * 0.4,
                      shade(grey, 0.9), yaw=-30, pitch=-10))
    if snowy:
        parts.append(part("box", 0, sy * 0.2 + 0.05, 0, sx * 0.8, 0.1, sz * 0.8, "#F2F5F8"))
    return parts


# --- props: furniture of each place, one prefab per kind -------------------------------------

def prop_prefab(kind, rng):
    """The name, bounds radius and height of a prop of kind, making its prefab once."""
    if kind == "pine" or kind == "snow_pine":
        snow = kind == "snow_pine"
        h = 7.0
        parts = [part("cylinder", 0, 1.2, 0, 0.4, 2.4, 0.4, "#4B3A26"),
                 part("cone", 0, 3.2, 0, 3.4, 3.6, 3.4, "#E8EEF2" if snow else "#2C4A26"),
                 part("cone", 0, 5.2, 0, 2.4, 3.0, 2.4, "#F4F7FA" if snow else "#345A2C")]
        if snow:
            parts.insert(1, part("cone", 0, 2.6, 0, 3.6, 2.6, 3.6, "#2C4A30"))
        return prefab(kind, parts), 1.8, h
    if kind == "round_tree":
        return prefab(kind, [part("cylinder", 0, 1.4, 0, 0.35, 2.8, 0.35, "#5A4630"),
                             part("sphere", 0, 3.6, 0, 3.0, 3.0, 3.0, "#4E7A3A")]), 1.5, 5.1
    if kind == "palm":
        parts = [part("cylinder", 0, 3.0, 0, 0.35, 6.0, 0.35, "#7A6040")]
        for i in range(4):
            parts.append(part("box", 0, 6.0, 0, 0.6, 0.08, 3.6, "#4E7A30", yaw=i * 90 + 20,
                              pitch=-14, solid=False))
        return prefab(kind, parts), 1.8, 6.5
    if kind == "bush":
        return prefab(kind, [part("sphere", 0, 0.6, 0, 1.4, 1.4, 1.4, "#3E5E2E"),
                             part("sphere", 0.6, 0.45, 0.3, 1.0, 1.0, 1.0, "#486A34")]), 1.2, 1.3
    if kind in ("car", "car_wreck", "truck", "forklift"):
        body = {"car": "#4A6A8A", "car_wreck": "#4A3A30", "truck": "#5A6A4A",
                "forklift": "#C8A030"}[kind]
        if kind == "truck":
            L, W, H = 7.0, 2.4, 2.0
        elif kind == "forklift":
            L, W, H = 2.6, 1.3, 1.3
        else:
            L, W, H = 4.2, 1.8, 0.8
        parts = [part("box", 0, 0.35 + H / 2, 0, W, H, L, body)]
        if kind == "truck":
            parts.append(part("box", 0, 0.35 + H + 0.9, L / 2 - 1.2, W, 1.8, 2.2, shade(body, 1.1)))
            parts.append(part("box", 0, 0.35 + H + 0.7, -0.9, W, 1.4, L - 2.6, "#4A4A3A"))
        elif kind == "forklift":
            parts.append(part("box", 0, 0.35 + H + 0.8, -0.3, W, 0.1, 1.4, "#3A3A3A"))
            parts.append(part("box", 0, 1.6, L / 2 + 0.1, W * 0.8, 3.0, 0.12, "#3A3A3A"))
        else:
            parts.append(part("box", 0, 0.35 + H + 0.35, -0.2, W * 0.9, 0.7, L * 0.5,
                              "#2A3038" if kind == "car" else "#2A2420"))
        for sx in (-1, 1):
            for sz in (-1, 1):
                parts.append(part("cylinder", sx * (W / 2 - 0.1), 0.35, sz * (L / 2 - 0.7),
                                  0.7, 0.3, 0.7, "#1E1E1E", yaw=90, pitch=90))
        return prefab(kind, parts), max(L, W) / 2, H + 2.0
    if kind == "container":
        colour = rng.choice(["#A8552F", "#2F6A8A", "#6A8A3A", "#8A2F2F"])
        name = "container_" + colour[1:]
        parts = [part("box", 0, 1.3, 0, 2.4, 2.6, 6.0, colour)]
        for i in range(5):
            parts.append(part("box", 1.22, 1.3, -2.4 + i * 1.2, 0.06, 2.4, 0.1,
                              shade(colour, 0.75), solid=False))
        return prefab(name, parts), 3.1, 2.6
    if kind == "crane":
        y = "#C8A030"
        return prefab(kind, [part("box", -3, 6, 0, 0.8, 12, 0.8, y),
                             part("box", 3, 6, 0, 0.8, 12, 0.8, y),
                             part("box", 0, 12.4, 0, 8, 0.8, 1.0, y),
                             part("box", 0, 12.4, -6, 1.0, 0.8, 14, y),
                             part("box", 0, 8.0, -11, 0.1, 8, 0.1, "#2A2A2A", solid=False)]), 8, 13
    if kind == "bollard":
        return prefab(kind, [part("cylinder", 0, 0.4, 0, 0.4, 0.8, 0.4, "#2A2A2A")]), 0.3, 0.8
    if kind == "pallets":
        parts = []
        for i in range(3):
            parts.append(part("box", 0, 0.08 + i * 0.17, 0, 1.2, 0.14, 1.0,
                              shade("#9A7A50", 1 - 0.08 * i)))
        return prefab(kind, parts), 0.8, 0.5
    if kind in ("sandbags", "barricade"):
        parts = []
        colour = "#6E6452" if kind == "sandbags" else "#5A4A3A"
        for r in range(2):
            for i in range(4 - r):
                parts.append(part("box", -0.9 + r * 0.3 + i * 0.6, 0.15 + r * 0.3, 0, 0.58, 0.28,
                                  0.4, shade(colour, 0.9 + 0.05 * i)))
        return prefab(kind, parts), 1.3, 0.6
    if kind == "lamp":
        return prefab(kind, [part("cylinder", 0, 2.5, 0, 0.15, 5.0, 0.15, "#3A3A3A"),
                             part("box", 0, 5.0, -0.5, 0.25, 0.15, 1.2, "#3A3A3A"),
                             part("box", 0, 4.9, -1.0, 0.3, 0.1, 0.4, "#F0E0A0", solid=False)]), \
            1.0, 5.1
    if kind == "rubble":
        parts = []
        for i in range(5):
            s = rng.uniform(0.4, 1.0)
            parts.append(part("box", rng.uniform(-1, 1), s * 0.3, rng.uniform(-1, 1), s, s * 0.6,
                              s * 0.8, shade("#5B5247", rng.uniform(0.7, 1.1)),
                              yaw=rng.uniform(0, 90), pitch=rng.uniform(-15, 15)))
        return prefab("rubble_%d" % rng.randrange(4), parts), 1.8, 0.9
    if kind == "fence":
        parts = []
        for i in range(5):
            parts.append(part("box", -3 + i * 1.5, 0.6, 0, 0.12, 1.2, 0.12, "#5A4A36"))
        for y in (0.4, 0.95):
            parts.append(part("box", 0, y, 0, 6.1, 0.1, 0.05, "#6A5640"))
        return prefab(kind, parts), 3.1, 1.2
    if kind == "snow_rock":
        return prefab(kind, rock_parts(2.4, 1.6, 2.0, rng, True)), 1.4, 1.6
    if kind == "antenna":
        return prefab(kind, [part("cylinder", 0, 5, 0, 0.2, 10, 0.2, "#7A7A7A"),
                             part("box", 0, 0.3, 0, 1.2, 0.6, 1.2, "#5A5A5A")]), 0.8, 10
    if kind == "tent":
        return prefab(kind, [part("cone", 0, 1.2, 0, 3.4, 2.4, 3.4, "#5E6A3E")]), 1.8, 2.4
    if kind == "campfire":
        parts = [part("cylinder", 0, 0.1, 0, 1.2, 0.2, 1.2, "#4A4A44")]
        for i in range(3):
            parts.append(part("cylinder", 0, 0.25, 0, 0.15, 1.0, 0.15, "#4B3A26", yaw=i * 60,
                              pitch=80, solid=False))
        return prefab(kind, parts), 0.7, 0.4
    if kind == "log_pile":
        parts = []
        for r in range(2):
            for i in range(3 - r):
                parts.append(part("cylinder", 0, 0.2 + r * 0.36, -0.4 + r * 0.2 + i * 0.4, 0.38,
                                  3.0, 0.38, "#6A4E34", yaw=90, pitch=90))
        return prefab(kind, parts), 1.6, 0.8
    if kind == "tank":
        return prefab(kind, [part("cylinder", 0, 3, 0, 5, 6, 5, "#8A8A84"),
                             part("cylinder", 0, 6.1, 0, 4, 0.2, 4, "#6A6A64"),
                             part("box", 2.6, 3, 0, 0.2, 6, 0.6, "#5A5A54")]), 2.8, 6.2
    if kind == "pipes":
        parts = []
        for i in range(2):
            parts.append(part("cylinder", 0, 1.0 + i * 0.7, 0, 0.5, 8.0, 0.5,
                              "#7A6A5A" if i else "#5A6A7A", yaw=90, pitch=90))
        for x in (-3, 0, 3):
            parts.append(part("box", x, 0.9, 0, 0.2, 1.8, 0.6, "#4A4A44"))
        return prefab(kind, parts), 4.1, 2.0
    if kind == "bus_stop":
        return prefab(kind, [part("box", 0, 2.3, 0, 3.0, 0.1, 1.4, "#3A4048"),
                             part("box", -1.4, 1.15, 0, 0.1, 2.3, 0.1, "#3A4048"),
                             part("box", 1.4, 1.15, 0, 0.1, 2.3, 0.1, "#3A4048"),
                             part("box", 0, 1.2, 0.6, 2.8, 1.8, 0.05, "#6A8AA0"),
                             part("box", 0, 0.45, 0.3, 2.4, 0.08, 0.4, "#5A4A3A")]), 1.6, 2.4
    if kind == "bins":
        return prefab(kind, [part("box", -0.5, 0.55, 0, 0.8, 1.1, 0.8, "#2F5A3A"),
                             part("box", 0.5, 0.55, 0, 0.8, 1.1, 0.8, "#3A3A6A")]), 1.0, 1.1
    if kind == "awning_stall":
        return prefab(kind, [part("box", 0, 0.5, 0, 2.4, 1.0, 1.0, "#8A6A44"),
                             part("box", -1.1, 1.2, 0.5, 0.1, 2.4, 0.1, "#6A4E34"),
                             part("box", 1.1, 1.2, 0.5, 0.1, 2.4, 0.1, "#6A4E34"),
                             part("box", 0, 2.4, 0.2, 2.6, 0.06, 1.8, "#B03A2E", pitch=-10,
                                  solid=False)]), 1.6, 2.5
    if kind == "well":
        return prefab(kind, [part("cylinder", 0, 0.45, 0, 1.6, 0.9, 1.6, "#A89070"),
                             part("box", -0.7, 1.3, 0, 0.12, 1.8, 0.12, "#6A4E34"),
                             part("box", 0.7, 1.3, 0, 0.12, 1.8, 0.12, "#6A4E34"),
                             part("box", 0, 2.2, 0, 1.6, 0.12, 0.12, "#6A4E34")]), 1.0, 2.3
    raise ValueError(kind)


# The kinds each block is built as: the largest that fits inside the block, so every line the
# block left clear stays clear. Sizes are width, height, depth.
HOUSE_KINDS = [(7.5, 4.8, 7.5), (9.5, 7.2, 7.5), (11.5, 5.6, 9.5), (13.5, 9.6, 11.5),
               (15.5, 12.8, 13.5), (17.5, 8.0, 15.5)]
WALL_KINDS = [2.0, 3.5, 5.0, 6.5, 8.0]
CRATE_KINDS = [1.0, 1.2, 1.4]
ROCK_KINDS = [(1.5, 1.4, 1.5), (2.2, 1.4, 1.8), (2.8, 1.4, 2.6)]


def best_fit(kinds, fits, volume):
    fitting = [k for k in kinds if fits(k)]
    return max(fitting, key=volume) if fitting else None


def dress_objects(env, index, rng):
    st = STYLES[index]
    for o in env["objects"]:
        sx, sy, sz = o["size"]
        kind = o["kind"]
        name = None
        base = o["position"][1] - sy / 2  # where the block stands
        if kind == "building":
            if o["position"][2] == -3 and (sx, sy, sz) == (6, TOWER_HEIGHT, 6):
                name = prefab("tower_%d" % index, tower_parts(sx, sy, sz, st))
            else:
                k = best_fit(HOUSE_KINDS, lambda k: k[0] <= sx and k[1] <= sy and k[2] <= sz,
                             lambda k: k[0] * k[1] * k[2]) or HOUSE_KINDS[0]
                deep = o["position"][2] > 70
                name = "house_%d_%d%s" % (index, HOUSE_KINDS.index(k), "_far" if deep else "")
                if name not in PREFABS:
                    prefab(name, building_parts(k[0], k[1], k[2], st, random.Random(name),
                                                far=deep))
                o["size"] = list(k)
                o["position"][1] = round(base + k[1] / 2, 2)
        elif kind == "wall":
            if abs(o["position"][1] - (TOWER_HEIGHT + 0.3)) < 1e-6:
                name = prefab("parapet_%d" % index, low_wall_parts(sx, sy, sz, index, rng,
                                                                   o["colour"]))
            else:
                L = max([k for k in WALL_KINDS if k <= sx] or [WALL_KINDS[0]])
                name = "wall_%d_%s" % (index, L)
                if name not in PREFABS:
                    prefab(name, low_wall_parts(L, sy, sz, index, random.Random(name),
                                                o["colour"]))
                o["size"] = [L, sy, sz]
        elif kind == "crate":
            c = max([k for k in CRATE_KINDS if k <= sx] or [CRATE_KINDS[0]])
            name = "crate_%d_%s" % (index, c)
            if name not in PREFABS:
                prefab(name, crate_parts(c, random.Random(name), o["colour"]))
            o["size"] = [c, c, c]
            o["position"][1] = round(base + c / 2, 2)
        elif kind == "rock":
            k = best_fit(ROCK_KINDS, lambda k: k[0] <= sx and k[2] <= sz,
                         lambda k: k[0] * k[2]) or ROCK_KINDS[0]
            name = "rock_%d_%d" % (index, ROCK_KINDS.index(k))
            if name not in PREFABS:
                prefab(name, rock_parts(k[0], k[1], k[2], random.Random(name), index == 2))
            o["size"] = list(k)
        elif kind == "tree":
            # the trunk is the block; the crowns are checked like any prop
            name = "trunk_%d" % index
        if name:
            o["prefab"] = name


def add_crowns(env, guard):
    """Crowns on the forest's trunks, each as large as the kept lines allow."""
    for o in env["objects"]:
        if o["kind"] != "tree" or "prefab" not in o:
            continue
        sx, h, sz = o["size"]
        trunk = [part("cylinder", 0, 0, 0, sx * 0.8, h, sz * 0.8, "#4B3A26")]
        for width in (3.2, 2.4, 1.6, 0.0):
            name = "tree_%s" % width
            if width == 0.0:
                name = prefab("trunk", trunk)
                o["prefab"] = name
                break
            crowns = [part("cone", 0, h * 0.05, 0, width, h * 0.55, width, "#2C4A26"),
                      part("cone", 0, h * 0.3, 0, width * 0.7, h * 0.4, width * 0.7, "#345A2C")]
            prefab(name, trunk + crowns)
            o["prefab"] = name
            saved = guard.points, guard.walks
            guard.points, guard.walks = [], []
            blocked = guard.blocks(o, width / 2)
            guard.points, guard.walks = saved
            if not blocked:
                break


def add_props(env, index, guard, rng, terrain):
    st = STYLES[index]
    objects = env["objects"]
    placed = 0
    for _ in range(400):
        if placed >= 34:
            break
        kind = rng.choice(st["props"])
        name, radius, height = prop_prefab(kind, rng)
        x, z = rng.uniform(-140, 140), rng.uniform(8, 190)
        if inside_any(x, z, objects, radius + 1.0):
            continue
        o = {"kind": "prop", "prefab": name, "position": [round(x, 2), 0.0, round(z, 2)],
             "size": [round(2 * radius, 2), round(height, 2), round(2 * radius, 2)],
             "yaw": round(rng.uniform(-180, 180), 1), "colour": "#808080"}
        if guard.blocks(o, radius):
            continue
        objects.append(o)
        placed += 1
    # Beyond the field: far buildings on the flat, trees on the hills.
    far = "pine" if index == 3 else "snow_pine" if index == 2 else "palm" if index == 6 else None
    for k in range(40):
        x, z = rng.uniform(-220, 220), rng.uniform(200, 320)
        if index == 1 and z > 268:
            continue  # the sea
        if far and (rng.random() < 0.7 or abs(x) > 165 or z > 270):
            name, radius, height = prop_prefab(far, rng)
            y = terrain_height(terrain, x, z)
            o = {"kind": "prop", "prefab": name, "position": [round(x, 2), round(y, 2), round(z, 2)],
                 "size": [round(2 * radius, 2), round(height, 2), round(2 * radius, 2)],
                 "yaw": round(rng.uniform(-180, 180), 1), "colour": "#808080"}
        else:
            if abs(x) > 160 or z > 265:
                continue
            kinds = HOUSE_KINDS[:3] if index in (2, 3) else HOUSE_KINDS
            w, h, d = kinds[rng.randrange(len(kinds))]
            name = "house_%d_%d_far" % (index, HOUSE_KINDS.index((w, h, d)))
            if name not in PREFABS:
                prefab(name, building_parts(w, h, d, st, random.Random(name), far=True))
            o = {"kind": "building", "position": [round(x, 2), round(h / 2, 2), round(z, 2)],
                 "size": [w, h, d], "yaw": rng.choice([0, 90, 10]), "colour": st["walls"][0],
                 "prefab": name}
            radius = max(w, d) / 2
        if inside_any(o["position"][0], o["position"][2], objects, radius + 1.0):
            continue
        if guard.blocks(o, radius):
            continue
        objects.append(o)


# --- terrain --------------------------------------------------------------------------------

TERRAIN_GRID = 48
TERRAIN_LOWEST, TERRAIN_STEP = -2.0, 0.5
TERRAIN_SIZE = 800.0
TERRAIN_CENTRE = (0.0, 0.0, 90.0)
PLAY_AREA = (-160.0, -90.0, 160.0, 270.0)  # the ground's x and z bounds: flat inside


def value_noise(rng_table, x, z):
    ix, iz = math.floor(x), math.floor(z)
    tx, tz = x - ix, z - iz
    tx, tz = tx * tx * (3 - 2 * tx), tz * tz * (3 - 2 * tz)

    def h(a, b):
        return rng_table[(a * 73856093 ^ b * 19349663) % len(rng_table)]
    a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx
    b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx
    return a + (b - a) * tz


def make_terrain(index, rng):
    st = STYLES[index]["terrain"]
    table = [rng.random() for _ in range(1024)]
    heights = []
    step = TERRAIN_SIZE / (TERRAIN_GRID - 1)
    x0 = TERRAIN_CENTRE[0] - TERRAIN_SIZE / 2
    z0 = TERRAIN_CENTRE[2] - TERRAIN_SIZE / 2
    for r in range(TERRAIN_GRID):
        for c in range(TERRAIN_GRID):
            x, z = x0 + c * step, z0 + r * step
            dx = max(PLAY_AREA[0] - x, 0.0, x - PLAY_AREA[2])
            dz = max(PLAY_AREA[1] - z, 0.0, z - PLAY_AREA[3])
            out = math.hypot(dx, dz)
            if out <= 0.0:
                heights.append(0.0)
                continue
            n = (value_noise(table, x / 90.0, z / 90.0) * 0.6 +
                 value_noise(table, x / 35.0, z / 35.0) * 0.3 +
                 value_noise(table, x / 12.0, z / 12.0) * 0.1)
            rise = min(out / 120.0, 1.0)
            rise = rise * rise * (3 - 2 * rise)
            h = st["amp"] * rise * (0.35 + 0.9 * n)
            if st.get("sea") and z > PLAY_AREA[3] and abs(x) < 260:
                h = -1.5
            heights.append(h)
    # Two hex digits a point, as the game reads them: -2 m and half a metre a step; what
    # stands on the terrain stands on these rounded heights.
    steps = [max(0, min(255, int(round((h - TERRAIN_LOWEST) / TERRAIN_STEP)))) for h in heights]
    heights = [TERRAIN_LOWEST + v * TERRAIN_STEP for v in steps]
    return {"grid": [TERRAIN_GRID, TERRAIN_GRID], "size": [TERRAIN_SIZE, TERRAIN_SIZE],
            "centre": list(TERRAIN_CENTRE), "heights": "".join("%02X" % v for v in steps),
            "values": heights, "patch": st["patch"],
            "steep": st["steep"], "high": st["high"], "water": st["water"],
            "highLine": st["highLine"]}


def terrain_height(terrain, x, z):
    step = TERRAIN_SIZE / (TERRAIN_GRID - 1)
    c = (x - (TERRAIN_CENTRE[0] - TERRAIN_SIZE / 2)) / step
    r = (z - (TERRAIN_CENTRE[2] - TERRAIN_SIZE / 2)) / step
    c0, r0 = max(0, min(TERRAIN_GRID - 2, int(c))), max(0, min(TERRAIN_GRID - 2, int(r)))
    tc, tr = c - c0, r - r0
    h = terrain["values"]

    def at(cc, rr):
        return h[rr * TERRAIN_GRID + cc]
    # the lowest corner, so nothing floats over a slope
    return min(at(c0, r0), at(c0 + 1, r0), at(c0, r0 + 1), at(c0 + 1, r0 + 1))


def dress_environment(env, index, guarded_levels):
    """Turns the blocks of env into prefabs and furnishes it, keeping every line the levels
    played in it see along."""
    rng = random.Random(f"{SEED}-dress-{index}")
    original = list(env["objects"])
    guard = Guard()
    for eye, points, links in guarded_levels:
        guard.points.append(eye)
        for p in points:
            guard.points.append(p)
            for h in (CHEST, HEAD):
                target = (p[0], p[1] + h, p[2])
                if clear_line(eye, target, original):
                    guard.lines.append((eye, target))
        for a, b in links:
            guard.walks.append((points[a], points[b]))
    dress_objects(env, index, rng)
    add_crowns(env, guard)
    terrain = make_terrain(index, rng)
    add_props(env, index, guard, rng, terrain)
    del terrain["values"]
    env["terrain"] = terrain
    # Every point still seen from its start over what is now drawn.
    parts = [bx for o in env["objects"] if o["kind"] != "mine" for bx in world_parts(o)]
    for eye, points, _ in guarded_levels:
        for p in points:
            assert any(not any(segment_hits_part(eye, (p[0], p[1] + h, p[2]), bx)
                               for bx in parts) for h in (CHEST, HEAD)), (index, p)


def compact(value, indent=0):
    """JSON with one item a line, each short enough item (a part, a position) on one line."""
    flat = json.dumps(value)
    if len(flat) <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {compact(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if all(isinstance(v, (int, float)) for v in value):
        # a long row of numbers (the terrain's heights) wraps at a readable width
        rows = [", ".join(json.dumps(v) for v in value[i:i + 20]) for i in range(0, len(value), 20)]
        return "[\n" + ",\n".join(pad + r for r in rows) + "\n" + " " * indent + "]"
    items = [pad + compact(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write_compact(path, document):
    with open(path, "w") as f:
        f.write(compact(document) + "\n")


# A level whose drawn points play badly (measured with the bot's level runs) is drawn again
# with another variant; every other level keeps its layout, since each has its own generator.
LAYOUT_VARIANTS = {10: 4, 17: 5, 18: 3, 23: 11, 27: 9, 29: 11, 30: 9}


def main():
    authored = read_authored()
    environments, levels = [], []
    for index in range(len(THEMES)):
        played_here = sorted(n for n, a in authored.items() if a["environment"] == index)
        env, starts = make_environment(index, len(played_here),
                                       random.Random(f"{SEED}-environment-{index}"))
        environments.append(env)
        guarded = []
        for k, level in enumerate(played_here):
            head_shots = head_shot_goal(authored[level])
            rng = random.Random(f"{SEED}-level-{level}-{LAYOUT_VARIANTS.get(level, 0)}")
            sx, sy, sz = starts[k]
            eye = (sx, sy + EYE, sz)
            # More spawn points and more cover as the campaign goes on. The band in front holds
            # only so many points, so a level asking for head shots gets fewer far spawns
            # instead: the spawns are walked in turn, so their mix is the mix of the force.
            share = forward_share(level, head_shots)
            far = 4 + level // 8 if head_shots == 0 else 1
            spawn = place_points(rng, eye, env["objects"], far, False)
            forward = round(len(spawn) * share / (1.0 - share))
            spawn += place_points(rng, eye, env["objects"], forward, False, near=NEAR_BAND)
            cover = place_points(rng, eye, env["objects"], 4 + level // 6, True)
            # Forward cover, so an enemy that starts forward hides forward too.
            cover += place_points(rng, eye, env["objects"], max(2, forward // 2), False,
                                  near=NEAR_BAND)
            patrol = place_points(rng, eye, env["objects"], 3, False)
            # Where enemies that advance end up: close enough for a head shot to count.
            approach = place_points(rng, eye, env["objects"], 2, False, near=(7.0, 11.0))
            points = ([{"kind": "spawn", "position": list(p)} for p in spawn] +
                      [{"kind": "cover", "position": list(p)} for p in cover] +
                      [{"kind": "patrol", "position": list(p)} for p in patrol] +
                      [{"kind": "approach", "position": list(p)} for p in approach])
            # Straight moves between points close enough to walk, nearest first.
            links = []
            for i, a in enumerate(points):
                near = sorted(((math.hypot(a["position"][0] - b["position"][0],
                                          a["position"][2] - b["position"][2]), j)
                               for j, b in enumerate(points) if j != i))
                for dist, j in near[:3]:
                    if dist < 45 and [min(i, j), max(i, j)] not in links:
                        links.append([min(i, j), max(i, j)])
            levels.append({**authored[level],
                           "playerStart": [sx, sy, sz], "playerYaw": 0.0,
                           "points": points, "links": sorted(links)})
            guarded.append((eye, [tuple(p["position"]) for p in points], links))
        dress_environment(env, index, guarded)
    levels.sort(key=lambda l: l["level"])
    os.makedirs(OUT, exist_ok=True)
    write_compact(os.path.join(OUT, "environments.json"),
                  {"prefabs": [{"name": k, **v} for k, v in PREFABS.items()],
                   "environments": environments})
    with open(os.path.join(OUT, "levels.json"), "w") as f:
        json.dump({"levels": levels}, f, indent=1)
        f.write("\n")
    for l in levels:
        kinds = [p["kind"] for p in l["points"]]
        print(l["level"], l["environment"], kinds.count("spawn"), kinds.count("cover"),
              kinds.count("patrol"), kinds.count("approach"), len(l["links"]))


if __name__ == "__main__":
    main()
