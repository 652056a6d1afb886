#!/usr/bin/env python3
"""Writes the game's models as glTF 2.0 binaries into assets/models/.

    python3 tools/models/generate.py [--out assets/models]

One figure per enemy kind of assets/kit/enemies.json (figure_<kind>.glb, its eyes at the
kind's eye height) and one first-person model per weapon class (weapon_<class>.glb). Models
are rigid parts on a node tree, faceted and vertex-coloured, animated by node transforms.

Parts are authored in the game's own space (x right, y up, z the figure's front, metres) and
written mirrored in x, as glTF's right-handed space (its -x is a model's right) asks.

Standard library only: rerun it after changing a shape, a colour or a clip, and commit the
files it writes.
"""

import argparse
import json
import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# ---------------------------------------------------------------- vector helpers


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    length = math.sqrt(dot(a, a))
    return mul(a, 1.0 / length) if length > 0 else (0.0, 1.0, 0.0)


def quat_axis(axis, degrees):
    half = math.radians(degrees) / 2
    s = math.sin(half)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half))  # x, y, z, w


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def euler(x=0.0, y=0.0, z=0.0):
    """Yaw about y, then pitch about x, then roll about z (degrees, the game's axes)."""
    return quat_mul(quat_mul(quat_axis((0, 1, 0), y), quat_axis((1, 0, 0), x)),
                    quat_axis((0, 0, 1), z))


# ---------------------------------------------------------------- meshes


class Mesh:
    """Flat-shaded triangles: each face has its own corners, so it is lit as one facet."""

    def __init__(self, name):
        self.name = name
        self.positions = []
        self.normals = []
        self.colours = []
        self.indices = []
        self.faces = 0

    def face(self, corners, colour):
        # cross(b - a, c - a) points out of the part; a face is a fan over its corners.
        n = norm(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
        # A little light-to-dark jitter from face to face keeps large parts from looking flat.
        self.faces += 1
        jitter = 1.0 + 0.05 * math.sin(self.faces * 12.9898 + len(self.name) * 78.233)
        c = tuple(min(1.0, max(0.0, v * jitter)) for v in colour)
        base = len(self.positions)
        for p in corners:
            self.positions.append(p)
            self.normals.append(n)
            self.colours.append(c)
        for i in range(1, len(corners) - 1):
            self.indices += [base, base + i, base + i + 1]

    def triangles(self):
        return len(self.indices) // 3


def box(mesh, centre, size, colour, top=(1.0, 1.0), bottom=(1.0, 1.0)):
    """A box, its top and bottom faces scaled in x and z (a taper)."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2

    def corner(sx, sy, sz):
        scale = top if sy > 0 else bottom
        return (cx + sx * hx * scale[0], cy + sy * hy, cz + sz * hz * scale[1])

    c = {(sx, sy, sz): corner(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)}
    mesh.face([c[-1, -1, -1], c[-1, 1, -1], c[1, 1, -1], c[1, -1, -1]], colour)  # back
    mesh.face([c[1, -1, 1], c[1, 1, 1], c[-1, 1, 1], c[-1, -1, 1]], colour)  # front
    mesh.face([c[-1, -1, 1], c[-1, 1, 1], c[-1, 1, -1], c[-1, -1, -1]], colour)  # left
    mesh.face([c[1, -1, -1], c[1, 1, -1], c[1, 1, 1], c[1, -1, 1]], colour)  # right
    mesh.face([c[-1, 1, -1], c[-1, 1, 1], c[1, 1, 1], c[1, 1, -1]], colour)  # top
    mesh.face([c[-1, -1, 1], c[-1, -1, -1], c[1, -1, -1], c[1, -1, 1]], colour)  # bottom


def prism(mesh, start, end, radius, colour, sides=8, end_radius=None, caps=True):
    """A faceted tube from start to end."""
    end_radius = radius if end_radius is None else end_radius
    axis = norm(sub(end, start))
    helper = (1.0, 0.0, 0.0) if abs(axis[0]) < 0.9 else (0.0, 1.0, 0.0)
    u = norm(cross(axis, helper))
    v = cross(u, axis)
    ring0, ring1 = [], []
    for i in range(sides):
        a = 2 * math.pi * (i + 0.5) / sides
        d = add(mul(u, math.cos(a)), mul(v, math.sin(a)))
        ring0.append(add(start, mul(d, radius)))
        ring1.append(add(end, mul(d, end_radius)))
    for i in range(sides):
        j = (i + 1) % sides
        mesh.face([ring0[i], ring1[i], ring1[j], ring0[j]], colour)
    if caps:
        mesh.face(list(reversed(ring0)), colour)
        mesh.face(ring1, colour)
    # Keep the outward rule whichever way u and v turned out.
    return mesh


def gem(mesh, centre, radii, colour, rings=4, segments=8):
    """A faceted ball (an ellipsoid of the given radii)."""
    def point(r, s):
        lat = math.pi * r / rings - math.pi / 2
        lon = 2 * math.pi * s / segments
        return (centre[0] + radii[0] * math.cos(lat) * math.sin(lon),
                centre[1] + radii[1] * math.sin(lat),
                centre[2] + radii[2] * math.cos(lat) * math.cos(lon))

    for r in range(rings):
        for s in range(segments):
            a, b = point(r, s), point(r, s + 1)
            c, d = point(r + 1, s + 1), point(r + 1, s)
            if r == 0:
                mesh.face([a, c, d], colour)
            elif r == rings - 1:
                mesh.face([a, b, d], colour)
            else:
                mesh.face([a, b, c, d], colour)


def fix_winding(mesh, centre):
    """Turns any face that points toward centre (the part's inside) outward."""
    for t in range(0, len(mesh.indices), 3):
        i0, i1, i2 = mesh.indices[t:t + 3]
        p0, p1, p2 = mesh.positions[i0], mesh.positions[i1], mesh.positions[i2]
        n = cross(sub(p1, p0), sub(p2, p0))
        mid = mul(add(add(p0, p1), p2), 1.0 / 3)
        if dot(n, sub(mid, centre)) < 0:
            mesh.indices[t + 1], mesh.indices[t + 2] = i2, i1
            flipped = mul(norm(n), -1.0)
            for i in (i0, i1, i2):
                mesh.normals[i] = flipped


def part(name, builders):
    """A mesh of several convex pieces, each given as (function, args, kwargs, centre)."""
    mesh = Mesh(name)
    for fn, args, kwargs, centre in builders:
        piece = Mesh(name)
        piece.faces = mesh.faces
        fn(piece, *args, **kwargs)
        fix_winding(piece, centre)
        base = len(mesh.positions)
        mesh.positions += piece.positions
        mesh.normals += piece.normals
        mesh.colours += piece.colours
        mesh.indices += [base + i for i in piece.indices]
        mesh.faces = piece.faces
    return mesh


def B(centre, size, colour, **kw):
    return (box, (centre, size, colour), kw, centre)


def P(start, end, radius, colour, **kw):
    return (prism, (start, end, radius, colour), kw, mul(add(start, end), 0.5))


def G(centre, radii, colour, **kw):
    return (gem, (centre, radii, colour), kw, centre)


# ---------------------------------------------------------------- the glTF writer


class Node:
    def __init__(self, name, translation=(0, 0, 0), rotation=(0, 0, 0, 1), mesh=None,
                 scale=(1, 1, 1)):
        self.name = name
        self.translation = translation
        self.rotation = rotation
        self.scale = scale
        self.mesh = mesh
        self.children = []

    def add(self, child):
        self.children.append(child)
        return child


def mirror_v(v):
    return (-v[0], v[1], v[2])


def mirror_q(q):
    return (q[0], -q[1], -q[2], q[3])


class Writer:
    def __init__(self):
        self.binary = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/models/generate.py"},
                    "buffers": [], "bufferViews": [], "accessors": [], "meshes": [],
                    "nodes": [], "scenes": [], "scene": 0, "animations": []}

    def view(self, data, target=None):
        while len(self.binary) % 4:
            self.binary.append(0)
        entry = {"buffer": 0, "byteOffset": len(self.binary), "byteLength": len(data)}
        if target:
            entry["target"] = target
        self.binary += data
        self.doc["bufferViews"].append(entry)
        return len(self.doc["bufferViews"]) - 1

    def floats(self, rows, kind, bounds=False, target=None):
        width = len(rows[0])
        data = struct.pack("<%df" % (len(rows) * width), *[v for row in rows for v in row])
        acc = {"bufferView": self.view(data, target), "componentType": 5126,
               "count": len(rows), "type": kind}
        if bounds:
            acc["min"] = [min(r[i] for r in rows) for i in range(width)]
            acc["max"] = [max(r[i] for r in rows) for i in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def mesh(self, mesh):
        positions = [mirror_v(p) for p in mesh.positions]
        normals = [mirror_v(n) for n in mesh.normals]
        indices = []
        for t in range(0, len(mesh.indices), 3):  # mirroring turns the winding
            indices += [mesh.indices[t], mesh.indices[t + 2], mesh.indices[t + 1]]
        data = struct.pack("<%dH" % len(indices), *indices)
        index_view = self.view(data, 34963)
        self.doc["accessors"].append({"bufferView": index_view, "componentType": 5123,
                                      "count": len(indices), "type": "SCALAR"})
        index_accessor = len(self.doc["accessors"]) - 1
        primitive = {"attributes": {
            "POSITION": self.floats(positions, "VEC3", True, 34962),
            "NORMAL": self.floats(normals, "VEC3", False, 34962),
            "COLOR_0": self.floats(mesh.colours, "VEC3", False, 34962)},
            "indices": index_accessor, "mode": 4}
        self.doc["meshes"].append({"name": mesh.name, "primitives": [primitive]})
        return len(self.doc["meshes"]) - 1

    def node(self, node):
        entry = {"name": node.name}
        if node.translation != (0, 0, 0):
            entry["translation"] = list(mirror_v(node.translation))
        if node.rotation != (0, 0, 0, 1):
            entry["rotation"] = list(mirror_q(node.rotation))
        if node.scale != (1, 1, 1):
            entry["scale"] = list(node.scale)
        index = len(self.doc["nodes"])
        self.doc["nodes"].append(entry)
        if node.mesh is not None:
            entry["mesh"] = self.mesh(node.mesh)
        if node.children:
            entry["children"] = [self.node(c) for c in node.children]
        return index

    def write(self, path, root, clips, nodes_by_name):
        self.doc["scenes"].append({"nodes": [self.node(root)]})
        index_of = {n["name"]: i for i, n in enumerate(self.doc["nodes"])}
        for clip in clips:
            samplers, channels = [], []
            for (name, path_kind), keys in sorted(clip.tracks.items()):
                times = [(t,) for t, _ in keys]
                if path_kind == "rotation":
                    values = [mirror_q(v) for _, v in keys]
                    kind = "VEC4"
                elif path_kind == "scale":
                    values = [v for _, v in keys]
                    kind = "VEC3"
                else:
                    values = [mirror_v(v) for _, v in keys]
                    kind = "VEC3"
                samplers.append({"input": self.floats(times, "SCALAR", True),
                                 "output": self.floats(values, kind),
                                 "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1,
                                 "target": {"node": index_of[name], "path": path_kind}})
            self.doc["animations"].append({"name": clip.name, "samplers": samplers,
                                           "channels": channels})
        while len(self.binary) % 4:
            self.binary.append(0)
        self.doc["buffers"].append({"byteLength": len(self.binary)})
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        total = 12 + 8 + len(text) + 8 + len(self.binary)
        with open(path, "wb") as out:
            out.write(struct.pack("<III", 0x46546C67, 2, total))
            out.write(struct.pack("<II", len(text), 0x4E4F534A))
            out.write(text)
            out.write(struct.pack("<II", len(self.binary), 0x004E4942))
            out.write(self.binary)


class Clip:
    """Keyframes per node: poses given as {node: (euler degrees, translation offset)}."""

    def __init__(self, name, rest, keys, nodes, scales=None):
        self.name = name
        self.tracks = {}
        # Scale keys by node: [(time, (x, y, z))], for parts that show only now and then.
        for node_name, track in (scales or {}).items():
            self.tracks[(node_name, "scale")] = track
        touched = set()
        for _, pose in keys:
            touched |= set(pose)
        for name_ in sorted(touched):
            node = nodes[name_]
            rotations, translations = [], []
            moved = False
            for t, pose in keys:
                angles, offset = pose.get(name_, ((0, 0, 0), (0, 0, 0)))
                rotations.append((t, quat_mul(node.rotation, euler(*angles))))
                translations.append((t, add(rest[name_], offset)))
                moved = moved or offset != (0, 0, 0)
            self.tracks[(name_, "rotation")] = rotations
            if moved:
                self.tracks[(name_, "translation")] = translations


def R(x=0.0, y=0.0, z=0.0, t=(0, 0, 0)):
    return ((x, y, z), t)


def merge(*poses):
    out = {}
    for pose in poses:
        for k, (a, t) in pose.items():
            if k in out:
                a0, t0 = out[k]
                out[k] = ((a0[0] + a[0], a0[1] + a[1], a0[2] + a[2]), add(t0, t))
            else:
                out[k] = (a, t)
    return out


# ---------------------------------------------------------------- figures

# Proportions before the figure is scaled to its eyes, in metres.
HIP_Y = 0.95
THIGH = 0.44
SHIN = 0.44
TORSO = 0.52
UPPER_ARM = 0.28
FOREARM = 0.26
HEAD_CENTRE = 0.14
EYES = HIP_Y + 0.08 + TORSO + HEAD_CENTRE - 0.02

SKIN = (0.80, 0.62, 0.48)

KINDS = {
    "Rebel": {"shirt": (0.62, 0.52, 0.34), "pants": (0.30, 0.32, 0.22), "boots": (0.22, 0.17, 0.12),
              "gear": (0.40, 0.30, 0.18), "hat": (0.62, 0.16, 0.12), "gun": "rifle",
              "width": 1.0, "build": "rebel"},
    "Sniper": {"shirt": (0.30, 0.36, 0.24), "pants": (0.26, 0.28, 0.20), "boots": (0.18, 0.16, 0.12),
               "gear": (0.36, 0.40, 0.26), "hat": (0.28, 0.33, 0.22), "gun": "long",
               "width": 0.92, "build": "sniper"},
    "Heavy": {"shirt": (0.30, 0.30, 0.32), "pants": (0.22, 0.22, 0.24), "boots": (0.12, 0.12, 0.12),
              "gear": (0.50, 0.20, 0.14), "hat": (0.24, 0.26, 0.24), "gun": "machine",
              "width": 1.25, "build": "heavy"},
}

METAL = (0.16, 0.17, 0.18)
WOOD = (0.45, 0.28, 0.15)


def figure_gun(kind):
    """The held weapon, along +z from the grip at the node's origin."""
    if kind == "long":
        return [B((0, 0, 0.10), (0.05, 0.07, 0.55), (0.30, 0.34, 0.24)),
                P((0, 0.015, 0.35), (0, 0.015, 0.95), 0.012, METAL, sides=6),
                P((0, 0.07, 0.02), (0, 0.07, 0.30), 0.025, METAL, sides=8),
                B((0, -0.03, -0.18), (0.045, 0.10, 0.22), (0.30, 0.34, 0.24))]
    if kind == "machine":
        return [B((0, 0, 0.12), (0.09, 0.11, 0.50), METAL),
                P((0, 0.01, 0.35), (0, 0.01, 0.80), 0.022, METAL, sides=8),
                B((0.0, -0.09, 0.10), (0.12, 0.12, 0.14), (0.32, 0.34, 0.22)),
                B((0, -0.02, -0.20), (0.07, 0.12, 0.22), METAL),
                P((0, 0.07, 0.20), (0, 0.07, 0.34), 0.012, METAL, sides=4)]
    return [B((0, 0, 0.10), (0.06, 0.08, 0.42), METAL),
            P((0, 0.01, 0.30), (0, 0.01, 0.62), 0.014, METAL, sides=6),
            B((0, -0.09, 0.14), (0.04, 0.13, 0.06), METAL, bottom=(1.0, 0.7)),
            B((0, -0.02, 0.25), (0.065, 0.07, 0.16), WOOD),
            B((0, -0.02, -0.17), (0.05, 0.10, 0.20), WOOD)]


def build_figure(name, kind, eye_height):
    k = KINDS[name]
    w = k["width"]
    style = k["build"]
    nodes = {}

    def node(parent, node_name, translation, mesh_parts=None, rotation=(0, 0, 0, 1)):
        mesh = part(node_name, mesh_parts) if mesh_parts else None
        n = Node(node_name, translation, rotation, mesh)
        if parent is not None:
            parent.add(n)
        nodes[node_name] = n
        return n

    root = node(None, "Root", (0, 0, 0))
    hips = node(root, "Hips", (0, HIP_Y, 0), [
        B((0, 0.02, 0), (0.34 * w, 0.20, 0.22 * w), k["pants"], top=(1.05, 1.05), bottom=(0.9, 0.9)),
        B((0, 0.10, 0), (0.36 * w, 0.05, 0.24 * w), k["gear"])])
    torso_parts = [
        B((0, TORSO * 0.45, 0), (0.38 * w, TORSO * 0.9, 0.22 * w), k["shirt"],
          top=(1.12, 1.05), bottom=(0.88, 0.95)),
        B((0, TORSO * 0.95, 0), (0.14, 0.06, 0.12), SKIN)]
    if style == "heavy":
        torso_parts += [
            B((0, TORSO * 0.55, 0.02), (0.46, TORSO * 0.62, 0.30), k["gear"], top=(1.05, 1.0)),
            B((0.26, TORSO * 0.86, 0), (0.18, 0.10, 0.22), k["gear"], top=(0.8, 0.8)),
            B((-0.26, TORSO * 0.86, 0), (0.18, 0.10, 0.22), k["gear"], top=(0.8, 0.8)),
            B((0, TORSO * 0.5, -0.17), (0.30, 0.30, 0.10), METAL)]
    elif style == "sniper":
        torso_parts += [
            B((0, TORSO * 0.62, -0.13), (0.30 * w, TORSO * 0.8, 0.06), k["gear"], bottom=(1.3, 1.0)),
            B((0.12, TORSO * 0.35, 0.12), (0.08, 0.08, 0.05), k["gear"]),
            B((-0.12, TORSO * 0.35, 0.12), (0.08, 0.08, 0.05), k["gear"])]
    else:
        torso_parts += [
            B((0, TORSO * 0.45, 0.12), (0.30, TORSO * 0.45, 0.05), k["gear"]),
            B((0, TORSO * 0.55, -0.16), (0.26, TORSO * 0.5, 0.12), k["gear"], top=(0.9, 0.9))]
    torso = node(hips, "Torso", (0, 0.08, 0), torso_parts)
    node(torso, "ChestPoint", (0, TORSO * 0.55, 0))

    head_parts = [G((0, HEAD_CENTRE, 0.0), (0.10, 0.125, 0.115), SKIN, rings=7, segments=14),
                  B((0, HEAD_CENTRE + 0.015, 0.095), (0.15, 0.025, 0.04), (0.16, 0.13, 0.11)),
                  B((0, HEAD_CENTRE - 0.02, 0.105), (0.03, 0.05, 0.03), SKIN),
                  P((0, 0.0, 0), (0, 0.06, 0), 0.05, SKIN, sides=6)]
    if style == "heavy":
        head_parts += [G((0, HEAD_CENTRE + 0.04, -0.005), (0.125, 0.10, 0.135), k["hat"], rings=5,
                         segments=14),
                       B((0, HEAD_CENTRE + 0.02, 0.10), (0.17, 0.05, 0.04), (0.10, 0.10, 0.12))]
    elif style == "sniper":
        head_parts += [G((0, HEAD_CENTRE + 0.02, -0.03), (0.135, 0.15, 0.14), k["hat"], rings=5,
                         segments=14),
                       B((0, HEAD_CENTRE - 0.09, -0.04), (0.22, 0.08, 0.18), k["hat"])]
    else:
        head_parts += [B((0, HEAD_CENTRE + 0.085, -0.01), (0.21, 0.06, 0.24), k["hat"],
                         top=(0.8, 0.8)),
                       B((0, HEAD_CENTRE + 0.07, 0.13), (0.18, 0.02, 0.08), k["hat"])]
    head = node(torso, "Head", (0, TORSO, 0), head_parts)
    node(head, "HeadPoint", (0, HEAD_CENTRE, 0))

    sleeve = k["shirt"] if style != "heavy" else k["gear"]
    for side, sx in (("R", 1), ("L", -1)):
        arm = node(torso, "UpperArm" + side, (sx * 0.22 * w, TORSO - 0.06, 0), [
            P((0, 0.02, 0), (0, -UPPER_ARM, 0), 0.055 * w, sleeve, sides=10, end_radius=0.045 * w),
            G((0, 0.0, 0), (0.065 * w, 0.06, 0.065 * w), sleeve, rings=4, segments=8)])
        fore = node(arm, "Forearm" + side, (0, -UPPER_ARM, 0), [
            P((0, 0, 0), (0, -FOREARM, 0), 0.045 * w, sleeve, sides=10, end_radius=0.038),
            B((0, -FOREARM - 0.05, 0.0), (0.06, 0.09, 0.09), SKIN if style == "rebel" else (0.2, 0.2, 0.18))])
        _ = fore
        thigh = node(hips, "Thigh" + side, (sx * 0.10 * w, -0.04, 0), [
            P((0, 0.04, 0), (0, -THIGH, 0), 0.085 * w, k["pants"], sides=10, end_radius=0.065 * w),
            G((0, -THIGH, 0.0), (0.068 * w, 0.06, 0.07 * w), k["pants"], rings=4, segments=8)])
        node(thigh, "Shin" + side, (0, -THIGH, 0), [
            P((0, 0, 0), (0, -SHIN + 0.06, 0), 0.066 * w, k["pants"], sides=10, end_radius=0.055 * w),
            B((0, -SHIN + 0.03, 0.035), (0.11 * w, 0.10, 0.25), k["boots"], top=(0.9, 0.7))])

    gun = node(torso, "Gun", (0.08, TORSO * 0.62, 0.22), figure_gun(k["gun"]))
    tip = {"long": 0.95, "machine": 0.80}.get(k["gun"], 0.62)
    node(gun, "Muzzle", (0, 0.01, tip))

    rest = {n: nodes[n].translation for n in nodes}
    scale = eye_height / EYES
    return root, nodes, rest, scale


def scale_tree(node, s):
    node.translation = mul(node.translation, s)
    if node.mesh is not None:
        node.mesh.positions = [mul(p, s) for p in node.mesh.positions]
    for c in node.children:
        scale_tree(c, s)


# Poses: offsets from the rest pose, per node, as R(pitch, yaw, roll, translation).
HOLD = {"UpperArmR": R(-30, 0, -6), "ForearmR": R(-50, 0, 0),
        "UpperArmL": R(-50, 0, 25), "ForearmL": R(-35, 0, 0),
        "Gun": R(18, -4, 0, (0, -0.06, 0))}
AIM = {"UpperArmR": R(-60, 0, -18), "ForearmR": R(-30, 0, 0),
       "UpperArmL": R(-80, 0, 40), "ForearmL": R(-10, 0, 0),
       "Gun": R(0, 0, 0, (-0.04, 0.14, 0.05)), "Head": R(6, 0, 0)}
KNEEL = {"Hips": R(0, 0, 0, (0, -0.44, 0)), "ThighL": R(-88, 0, 0), "ShinL": R(86, 0, 0),
         "ThighR": R(-18, 0, 6), "ShinR": R(108, 0, 0), "Torso": R(10, 0, 0)}


def figure_clips(nodes, rest):
    def stride(t_leg, t_knee, bob, lean, period, arms=HOLD):
        keys = []
        for i, phase in enumerate((0.0, 0.25, 0.5, 0.75, 1.0)):
            s = math.sin(phase * 2 * math.pi)
            c = math.cos(phase * 2 * math.pi)
            pose = merge(arms, {
                "ThighR": R(-t_leg * s), "ThighL": R(t_leg * s),
                "ShinR": R(t_knee * max(0.0, -c) + 8), "ShinL": R(t_knee * max(0.0, c) + 8),
                "Hips": R(0, 4 * s, 0, (0, -bob * abs(c), 0)),
                "Torso": R(lean, -6 * s, 0)})
            keys.append((period * phase, pose))
        return keys

    idle = [(t, merge(HOLD, {"Torso": R(1.5 * math.sin(t * math.pi)),
                             "Head": R(0, 4 * math.sin(t * math.pi * 0.5), 0)}))
            for t in (0.0, 0.5, 1.0, 1.5, 2.0)]
    crouch = [(t, merge(HOLD, KNEEL, {"Torso": R(10 + 1.5 * math.sin(t * math.pi))}))
              for t in (0.0, 1.0, 2.0)]
    aim_crouched = [(t, merge(AIM, KNEEL)) for t in (0.0, 1.0)]
    fire = [(0.0, AIM), (0.05, merge(AIM, {"Torso": R(-5), "Gun": R(-9, 0, 0, (0, 0.01, -0.06)),
                                           "Head": R(-3)})),
            (0.22, AIM)]
    hit = [(0.0, HOLD), (0.1, merge(HOLD, {"Torso": R(-16, 10, 6), "Head": R(-22, 0, 10),
                                           "UpperArmL": R(30, 0, 30)})),
           (0.45, HOLD)]

    def death(torso, head, arms_r, arms_l, legs):
        mid = merge({"Hips": R(0, 0, 0, (0, -0.25, 0)), "Torso": R(*[a * 0.6 for a in torso]),
                     "Head": R(*[a * 0.5 for a in head]),
                     "UpperArmR": R(*arms_r), "UpperArmL": R(*arms_l), "ForearmR": R(-20),
                     "ForearmL": R(-20), "Gun": R(50, 0, 30, (0.1, -0.2, 0.1))}, legs(0.5))
        end = merge({"Hips": R(0, 0, 0, (0, -0.55, 0)), "Torso": R(*torso), "Head": R(*head),
                     "UpperArmR": R(*[a * 1.2 for a in arms_r]),
                     "UpperArmL": R(*[a * 1.2 for a in arms_l]), "ForearmR": R(-10),
                     "ForearmL": R(-10), "Gun": R(80, 0, 60, (0.2, -0.45, 0.2))}, legs(1.0))
        return [(0.0, HOLD), (0.35, mid), (0.9, end)]

    def buckle(share):
        return {"ThighR": R(-60 * share), "ShinR": R(100 * share),
                "ThighL": R(-40 * share), "ShinL": R(80 * share)}

    def buckle_side(share):
        return {"ThighR": R(-50 * share, 0, 20 * share), "ShinR": R(90 * share),
                "ThighL": R(-20 * share), "ShinL": R(50 * share)}

    clips = [
        ("idle", idle),
        ("walk", stride(24, 40, 0.03, 4, 1.05)),
        ("run", stride(42, 75, 0.06, 14, 0.66)),
        ("crouch", crouch),
        ("aim", [(0.0, AIM), (1.0, merge(AIM, {"Torso": R(1)})), (2.0, AIM)]),
        ("aim_crouched", aim_crouched),
        ("fire", fire),
        ("hit", hit),
        ("death_forward", death((45, 0, 0), (30, 0, 0), (-40, 0, 20), (-40, 0, -20), buckle)),
        ("death_backward", death((-40, 0, 0), (-35, 0, 0), (-140, 0, 30), (-140, 0, -30), buckle)),
        ("death_side", death((10, 0, 40), (0, 0, 30), (-20, 0, 70), (-30, 0, -10), buckle_side)),
    ]
    return [Clip(name, rest, keys, nodes) for name, keys in clips]


# ---------------------------------------------------------------- weapons in hand

SLEEVE = (0.28, 0.30, 0.22)
GLOVE = (0.14, 0.13, 0.12)
# Where the grip sits seen from the eye: right, down and ahead (metres).
HAND_AT = (0.13, -0.15, 0.40)
# The first-person models are drawn this much smaller than life: a gun at arm's length would
# fill a quarter of a phone's screen.
HAND_SCALE = 0.62


def hands(grip_z, fore_z, fore_y):
    return [B((0.0, -0.06, grip_z), (0.07, 0.09, 0.10), GLOVE),
            P((0.0, -0.07, grip_z - 0.03), (0.10, -0.22, grip_z - 0.45), 0.05, SLEEVE, sides=7),
            B((-0.01, fore_y - 0.035, fore_z), (0.08, 0.06, 0.11), GLOVE),
            P((-0.03, fore_y - 0.05, fore_z - 0.02), (-0.30, -0.28, fore_z - 0.35), 0.05, SLEEVE,
              sides=7)]


def weapon_model(cls):
    nodes = {}
    root = Node("Root")
    nodes["Root"] = root
    body_colour = (0.30, 0.31, 0.33)
    if cls == "assault":
        body = [B((0, 0, 0.10), (0.055, 0.075, 0.46), body_colour),
                B((0, 0.002, 0.40), (0.06, 0.062, 0.20), (0.26, 0.24, 0.18)),
                P((0, 0.01, 0.48), (0, 0.01, 0.70), 0.012, METAL, sides=8),
                B((0, -0.02, -0.22), (0.045, 0.085, 0.22), (0.26, 0.24, 0.18), top=(1.0, 1.0)),
                B((0, -0.07, 0.0), (0.035, 0.08, 0.05), body_colour),
                B((0, 0.048, -0.08), (0.012, 0.025, 0.03), METAL),
                B((0, 0.048, 0.36), (0.008, 0.03, 0.012), METAL)]
        magazine = [B((0, -0.09, 0.14), (0.035, 0.13, 0.06), (0.15, 0.15, 0.14), bottom=(1.0, 1.3))]
        muzzle_z, extra = 0.70, hands(0.0, 0.36, -0.03)
    elif cls == "sniper":
        body = [B((0, 0, 0.12), (0.06, 0.08, 0.50), (0.28, 0.30, 0.24)),
                P((0, 0.012, 0.40), (0, 0.012, 0.95), 0.013, METAL, sides=8),
                B((0, -0.025, -0.22), (0.05, 0.11, 0.26), (0.28, 0.30, 0.24)),
                B((0, -0.07, 0.0), (0.035, 0.08, 0.05), body_colour)]
        magazine = [B((0, -0.06, 0.14), (0.04, 0.07, 0.08), (0.15, 0.15, 0.14))]
        extra = hands(0.0, 0.34, -0.03) + [
            P((0, 0.085, -0.04), (0, 0.085, 0.30), 0.028, (0.08, 0.08, 0.09), sides=10),
            P((0, 0.085, 0.22), (0, 0.085, 0.34), 0.036, (0.08, 0.08, 0.09), sides=10),
            P((0, 0.085, -0.10), (0, 0.085, -0.02), 0.032, (0.08, 0.08, 0.09), sides=10),
            B((0, 0.05, 0.04), (0.02, 0.04, 0.03), METAL),
            B((0, 0.05, 0.20), (0.02, 0.04, 0.03), METAL)]
        muzzle_z = 0.95
    elif cls == "launcher":
        body = [P((0, 0.0, -0.05), (0, 0.0, 0.50), 0.045, (0.24, 0.27, 0.20), sides=10),
                P((0, -0.005, 0.05), (0, -0.005, 0.22), 0.075, METAL, sides=6),
                B((0, -0.04, -0.22), (0.05, 0.10, 0.28), WOOD),
                B((0, -0.08, 0.0), (0.035, 0.09, 0.05), body_colour),
                B((0, 0.06, 0.30), (0.015, 0.04, 0.02), METAL)]
        magazine = [G((0, -0.005, 0.14), (0.03, 0.03, 0.03), (0.55, 0.50, 0.20))]
        muzzle_z, extra = 0.50, hands(0.0, 0.34, -0.05)
    else:  # grenade, held in the right hand
        body = [G((0, 0.0, 0.0), (0.045, 0.055, 0.045), (0.30, 0.34, 0.20), rings=5, segments=8),
                B((0.0, 0.065, 0.0), (0.025, 0.02, 0.025), METAL),
                B((0.0, 0.05, -0.03), (0.012, 0.07, 0.012), METAL),
                B((0.01, -0.05, -0.005), (0.07, 0.045, 0.06), GLOVE),
                P((0.02, -0.065, -0.02), (0.12, -0.25, -0.40), 0.042, SLEEVE, sides=7)]
        magazine = [G((0.0, 0.08, 0.0), (0.012, 0.012, 0.012), METAL, rings=3, segments=6)]
        muzzle_z, extra = 0.0, []
    gun = root.add(Node("Gun", HAND_AT if cls != "grenade" else (0.10, -0.09, 0.30),
                        mesh=part("Gun", body + extra)))
    nodes["Gun"] = gun
    mag = gun.add(Node("Magazine", mesh=part("Magazine", magazine)))
    nodes["Magazine"] = mag
    muzzle = gun.add(Node("Muzzle", (0, 0.01, muzzle_z)))
    nodes["Muzzle"] = muzzle
    if cls != "grenade":
        # The flash: crossed blades of light ahead of the muzzle, shown only as a shot goes off.
        hot, glow = (1.0, 0.95, 0.7), (1.0, 0.7, 0.25)
        flash = [B((0, 0, 0.09), (0.17, 0.02, 0.18), hot, top=(0.2, 0.5), bottom=(0.2, 0.5)),
                 B((0, 0, 0.09), (0.02, 0.17, 0.18), hot, top=(0.5, 0.2), bottom=(0.5, 0.2)),
                 G((0, 0, 0.04), (0.05, 0.05, 0.09), glow, rings=3, segments=6)]
        nodes["Flash"] = muzzle.add(Node("Flash", mesh=part("Flash", flash), scale=(0, 0, 0)))
    for child in gun.children:
        scale_tree(child, HAND_SCALE)
    gun.mesh.positions = [mul(p, HAND_SCALE) for p in gun.mesh.positions]
    # Turned a little in toward the sights, as a held gun is.
    gun.rotation = euler(0, -2.5, 0)
    rest = {n: nodes[n].translation for n in nodes}

    idle = [(t, {"Gun": R(0.8 * math.sin(t * math.pi * 2 / 3), 0.6 * math.cos(t * math.pi * 2 / 3),
                          0, (0.003 * math.cos(t * math.pi * 2 / 3),
                              0.004 * math.sin(t * math.pi * 4 / 3), 0))})
            for t in (0.0, 0.75, 1.5, 2.25, 3.0)]
    if cls == "grenade":
        fire = [(0.0, {"Gun": R()}), (0.15, {"Gun": R(-40, 0, 0, (0.02, 0.12, -0.12))}),
                (0.3, {"Gun": R(50, 0, 0, (0.0, -0.05, 0.25))}),
                (0.45, {"Gun": R(70, 0, 0, (0.0, -0.35, 0.1))}), (0.7, {"Gun": R()})]
        reload = [(0.0, {"Gun": R(60, 0, 0, (0, -0.35, 0))}), (0.5, {"Gun": R()})]
    else:
        kick = -6 if cls != "launcher" else -14
        fire = [(0.0, {"Gun": R()}), (0.04, {"Gun": R(kick, 0, 1, (0, 0.005, -0.045))}),
                (0.14, {"Gun": R()})]
        reload = [(0.0, {"Gun": R(), "Magazine": R()}),
                  (0.35, {"Gun": R(12, -10, 28, (-0.04, -0.05, 0)), "Magazine": R()}),
                  (0.65, {"Gun": R(12, -10, 28, (-0.04, -0.05, 0)),
                          "Magazine": R(0, 0, 0, (0, -0.30, 0))}),
                  (1.25, {"Gun": R(12, -10, 28, (-0.04, -0.05, 0)), "Magazine": R()}),
                  (1.6, {"Gun": R(4, 0, 6, (0, -0.01, 0)), "Magazine": R()}),
                  (1.8, {"Gun": R(), "Magazine": R()})]
    switch = [(0.0, {"Gun": R(45, 0, 0, (0, -0.32, -0.05))}), (0.3, {"Gun": R(-3, 0, 0)}),
              (0.42, {"Gun": R()})]
    shown, hidden = (1.0, 1.0, 1.0), (0.0, 0.0, 0.0)
    flash_keys = {"Flash": [(0.0, shown), (0.05, shown), (0.06, hidden)]} if "Flash" in nodes else {}
    clips = [Clip(n, rest, keys, nodes, flash_keys if n == "fire" else None)
             for n, keys in (("idle", idle), ("fire", fire), ("reload", reload),
                             ("switch", switch))]
    return root, nodes, clips


# ---------------------------------------------------------------- main


def triangles(node):
    own = node.mesh.triangles() if node.mesh is not None else 0
    return own + sum(triangles(c) for c in node.children)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "models"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(ROOT, "assets", "kit", "enemies.json")) as f:
        enemies = json.load(f)["enemies"]
    for enemy in enemies:
        name = enemy["name"]
        if name not in KINDS:
            raise SystemExit("generate.py: no figure is designed for enemy kind " + name)
        root, nodes, rest, scale = build_figure(name, enemy, enemy["senses"]["eyeHeight"])
        clips = figure_clips(nodes, rest)
        scale_tree(root, scale)
        for clip in clips:
            for (node_name, kind), keys in clip.tracks.items():
                if kind == "translation":
                    clip.tracks[(node_name, kind)] = [(t, mul(v, scale)) for t, v in keys]
        path = os.path.join(args.out, "figure_%s.glb" % name.lower())
        Writer().write(path, root, clips, nodes)
        print("%s: %d triangles, %d clips" % (os.path.relpath(path, ROOT), triangles(root),
                                               len(clips)))
    for cls in ("assault", "sniper", "launcher", "grenade"):
        root, nodes, clips = weapon_model(cls)
        path = os.path.join(args.out, "weapon_%s.glb" % cls)
        Writer().write(path, root, clips, nodes)
        print("%s: %d triangles, %d clips" % (os.path.relpath(path, ROOT), triangles(root),
                                               len(clips)))


if __name__ == "__main__":
    main()
