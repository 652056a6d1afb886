#!/usr/bin/env python3
"""Writes assets/levels/environments.json and the layouts in assets/levels/levels.json.

Each level's authored fields in levels.json (its environment, its mission numbers and objective
texts, its look) are read from the file and written back unchanged; this tool places only the
player's start, the points and the links. The seven environments are laid out by hand-tuned rules below and the thirty levels placed
in them from a fixed seed, so running this again gives the same files. Every spawn, cover and
patrol point is kept only if the player's start sees it (a clear line to its chest or head
height) and lies at a distance a sniper wants; the game's loader checks the same again.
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
    ((-0.45, 0.55, 0.7), "#7F8FB8", "#2C3452", "#141416"),   # moonlight over the town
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
    levels.sort(key=lambda l: l["level"])
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "environments.json"), "w") as f:
        json.dump({"environments": environments}, f, indent=1)
        f.write("\n")
    with open(os.path.join(OUT, "levels.json"), "w") as f:
        json.dump({"levels": levels}, f, indent=1)
        f.write("\n")
    for l in levels:
        kinds = [p["kind"] for p in l["points"]]
        print(l["level"], l["environment"], kinds.count("spawn"), kinds.count("cover"),
              kinds.count("patrol"), kinds.count("approach"), len(l["links"]))


if __name__ == "__main__":
    main()
