#!/usr/bin/env python3
"""Writes the shipped promotion content under assets/promotion/.

The studio's games are the table below: from it come the more-games text and the
highly-recommended text, one flat-art icon per game (CommonPromotionIcon/, 128 x 128) and a
large picture per recommended game (HighlyPromotionIcon/, 512 x 256). Pictures are drawn
from a few shapes with 4 x 4 samples a pixel and written as RGBA PNG with zlib, so running
this again gives the same bytes. Standard library only.

The texts include this game's own entry, as a studio's shared lists would; the game leaves
it out. Its package identifier must match assets/product.json.
"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "promotion"))

ICON = 128
BANNER = (512, 256)
SAMPLES = 4  # per axis

# slug, title, one-line description, store id on the other platform, background, accent,
# motif, display weight in the highly-recommended list (None: not recommended)
GAMES = [
    ("quietridge", "Quiet Ridge Sniper", "Hold the ridge and make every shot count.",
     "id7300000101", "#2F4A36", "#E9DFC4", "crosshair", 1),
    ("harbortug", "Harbor Tug Rush", "Steer a tiny tugboat through a busy harbor.",
     "id7300000102", "#2D6FA3", "#F2C14E", "boat", 2),
    ("mosskingdom", "Moss Kingdom", "Grow a kingdom one mossy stone at a time.",
     "id7300000103", "#4E7D3A", "#D9E7C1", "castle", None),
    ("pocketorbit", "Pocket Orbit", "Fling satellites into orbit without a single crash.",
     "id7300000104", "#3B2C6B", "#F28F6B", "planet", 3),
    ("lanternlane", "Lantern Lane", "Light every street lamp before the night falls.",
     "id7300000105", "#1F2A44", "#FFD166", "lantern", 2),
    ("ferretfarm", "Ferret Farm", "Run a farm where the ferrets secretly run you.",
     "id7300000106", "#B5462F", "#FBE8D3", "barn", None),
    ("glaciergolf", "Glacier Golf", "Putt across drifting ice floes to the flag.",
     "id7300000107", "#7FC8D8", "#1D4E5F", "flag", 1),
    ("brickbaker", "Brick Baker", "Bake bricks, stack towers, keep them standing.",
     "id7300000108", "#E07A2F", "#5A2E14", "bricks", None),
]
STUDIO = "tallowfen"


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def fill(self, inside, box, colour):
        """Blends colour over the pixels of box (x0, y0, x1, y1) by how much of each pixel
        inside(x, y) covers."""
        x0, y0, x1, y1 = box
        r, g, b = colour
        step = 1.0 / SAMPLES
        offsets = [(i + 0.5) * step for i in range(SAMPLES)]
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            row = self.pixels[y]
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                hits = sum(1 for oy in offsets for ox in offsets if inside(x + ox, y + oy))
                if not hits:
                    continue
                a = hits / (SAMPLES * SAMPLES)
                pr, pg, pb, pa = row[x]
                out_a = a + pa / 255 * (1 - a)
                if out_a <= 0:
                    continue
                blend = lambda s, d: (s * a + d * pa / 255 * (1 - a)) / out_a
                row[x] = (round(blend(r, pr)), round(blend(g, pg)), round(blend(b, pb)),
                          round(out_a * 255))

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1), colour)

    def rounded(self, x0, y0, x1, y1, radius, colour):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill(inside, (x0, y0, x1, y1), colour)

    def circle(self, cx, cy, radius, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius,
                  (cx - radius, cy - radius, cx + radius, cy + radius), colour)

    def ring(self, cx, cy, outer, inner, colour, squash=1.0):
        def inside(x, y):
            d = (x - cx) ** 2 + ((y - cy) / squash) ** 2
            return inner * inner <= d <= outer * outer
        self.fill(inside, (cx - outer, cy - outer * squash, cx + outer, cy + outer * squash),
                  colour)

    def triangle(self, a, b, c, colour):
        def side(p, q, x, y):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

        def inside(x, y):
            s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
            return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
        xs, ys = (a[0], b[0], c[0]), (a[1], b[1], c[1])
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Each motif draws into a square of side s with its top left at (x, y).
def crosshair(c, x, y, s, fg, bg):
    cx, cy = x + s / 2, y + s / 2
    c.ring(cx, cy, s * 0.36, s * 0.30, fg)
    c.ring(cx, cy, s * 0.16, s * 0.12, fg)
    for dx0, dy0, dx1, dy1 in ((-0.45, -0.02, -0.2, 0.02), (0.2, -0.02, 0.45, 0.02),
                               (-0.02, -0.45, 0.02, -0.2), (-0.02, 0.2, 0.02, 0.45)):
        c.rect(cx + dx0 * s, cy + dy0 * s, cx + dx1 * s, cy + dy1 * s, fg)
    c.circle(cx, cy, s * 0.035, mix(fg, (220, 60, 50), 0.8))


def boat(c, x, y, s, fg, bg):
    c.rect(x + s * 0.1, y + s * 0.72, x + s * 0.9, y + s * 0.8, mix(bg, (255, 255, 255), 0.35))
    c.fill(lambda px, py: py >= y + s * 0.5 and
           (px - (x + s / 2)) ** 2 / (s * 0.36) ** 2 + (py - (y + s * 0.5)) ** 2 / (s * 0.22) ** 2
           <= 1, (x + s * 0.14, y + s * 0.5, x + s * 0.86, y + s * 0.72), fg)
    c.rect(x + s * 0.36, y + s * 0.32, x + s * 0.62, y + s * 0.5, (250, 250, 245))
    c.rect(x + s * 0.46, y + s * 0.18, x + s * 0.54, y + s * 0.32, mix(fg, (0, 0, 0), 0.3))
    c.circle(x + s * 0.5, y + s * 0.12, s * 0.05, mix(bg, (255, 255, 255), 0.6))


def castle(c, x, y, s, fg, bg):
    c.rect(x + s * 0.18, y + s * 0.42, x + s * 0.82, y + s * 0.82, fg)
    for i in range(4):
        c.rect(x + s * (0.18 + i * 0.18), y + s * 0.32, x + s * (0.28 + i * 0.18), y + s * 0.42, fg)
    c.rect(x + s * 0.4, y + s * 0.18, x + s * 0.6, y + s * 0.42, fg)
    c.triangle((x + s * 0.36, y + s * 0.19), (x + s * 0.64, y + s * 0.19), (x + s * 0.5, y + s * 0.06),
               mix(fg, bg, 0.5))
    c.rounded(x + s * 0.42, y + s * 0.58, x + s * 0.58, y + s * 0.82, s * 0.08, bg)


def planet(c, x, y, s, fg, bg):
    cx, cy = x + s / 2, y + s / 2
    c.circle(cx, cy, s * 0.24, fg)
    c.ring(cx, cy, s * 0.44, s * 0.34, mix(fg, (255, 255, 255), 0.45), squash=0.32)
    c.circle(cx - s * 0.08, cy - s * 0.08, s * 0.06, mix(fg, (255, 255, 255), 0.35))
    c.circle(x + s * 0.82, y + s * 0.18, s * 0.04, (255, 255, 255))
    c.circle(x + s * 0.16, y + s * 0.8, s * 0.03, (255, 255, 255))


def lantern(c, x, y, s, fg, bg):
    c.circle(x + s * 0.5, y + s * 0.4, s * 0.3, mix(bg, fg, 0.25))
    c.rect(x + s * 0.47, y + s * 0.58, x + s * 0.53, y + s * 0.9, mix(bg, (255, 255, 255), 0.3))
    c.rounded(x + s * 0.36, y + s * 0.24, x + s * 0.64, y + s * 0.58, s * 0.05, fg)
    c.triangle((x + s * 0.32, y + s * 0.25), (x + s * 0.68, y + s * 0.25), (x + s * 0.5, y + s * 0.12),
               mix(bg, (255, 255, 255), 0.3))


def barn(c, x, y, s, fg, bg):
    c.rect(x + s * 0.2, y + s * 0.45, x + s * 0.8, y + s * 0.82, fg)
    c.triangle((x + s * 0.14, y + s * 0.47), (x + s * 0.86, y + s * 0.47), (x + s * 0.5, y + s * 0.16), fg)
    c.rect(x + s * 0.4, y + s * 0.58, x + s * 0.6, y + s * 0.82, bg)
    c.rect(x + s * 0.42, y + s * 0.6, x + s * 0.58, y + s * 0.82, mix(bg, fg, 0.3))
    c.circle(x + s * 0.5, y + s * 0.38, s * 0.05, bg)


def flag(c, x, y, s, fg, bg):
    c.fill(lambda px, py: (px - (x + s * 0.5)) ** 2 / (s * 0.4) ** 2 +
           (py - (y + s * 0.78)) ** 2 / (s * 0.1) ** 2 <= 1,
           (x + s * 0.1, y + s * 0.68, x + s * 0.9, y + s * 0.88), (240, 250, 252))
    c.rect(x + s * 0.48, y + s * 0.18, x + s * 0.52, y + s * 0.78, fg)
    c.triangle((x + s * 0.52, y + s * 0.18), (x + s * 0.52, y + s * 0.38), (x + s * 0.76, y + s * 0.28),
               (232, 72, 85))
    c.circle(x + s * 0.3, y + s * 0.74, s * 0.05, (255, 255, 255))


def bricks(c, x, y, s, fg, bg):
    light = mix(fg, bg, 0.35)
    rows = [(0.2, 0.8), (0.28, 0.72), (0.36, 0.64)]
    for i, (a, b) in enumerate(rows):
        top = y + s * (0.7 - i * 0.18)
        width = (b - a) / (3 - i)
        for k in range(3 - i):
            c.rounded(x + s * (a + k * width) + 1, top, x + s * (a + (k + 1) * width) - 1,
                      top + s * 0.15, s * 0.02, fg if (i + k) % 2 == 0 else light)
    c.circle(x + s * 0.5, y + s * 0.2, s * 0.07, (255, 244, 214))


MOTIFS = {f.__name__: f for f in (crosshair, boat, castle, planet, lantern, barn, flag, bricks)}


def icon(game):
    slug, _, _, _, bg, fg, motif, _ = game
    c = Canvas(ICON, ICON)
    c.rounded(4, 4, ICON - 4, ICON - 4, 22, rgb(bg))
    c.rounded(4, 4, ICON - 4, ICON * 0.45, 22, mix(rgb(bg), (255, 255, 255), 0.08))
    c.rect(4, 30, ICON - 4, ICON * 0.45, mix(rgb(bg), (255, 255, 255), 0.08))
    MOTIFS[motif](c, 14, 14, ICON - 28, rgb(fg), rgb(bg))
    return c.png()


def banner(game):
    slug, _, _, _, bg, fg, motif, _ = game
    width, height = BANNER
    c = Canvas(width, height)
    base = rgb(bg)
    bands = 6
    # Whole rows per band, so no edge between two bands is left half covered.
    for i in range(bands):
        c.rect(0, height * i // bands, width, height * (i + 1) // bands,
               mix(base, (255, 255, 255), 0.18 * (bands - 1 - i) / (bands - 1)))
    c.rect(0, height * 4 // 5, width, height, mix(base, (0, 0, 0), 0.25))
    for cx, cy, r in ((0.12, 0.3, 40), (0.86, 0.45, 56)):
        c.circle(width * cx, height * cy, r, mix(base, rgb(fg), 0.18))
    c.rounded(width * 0.5 - 100, 28, width * 0.5 + 100, 228, 28, mix(base, (255, 255, 255), 0.12))
    MOTIFS[motif](c, width * 0.5 - 96, 32, 192, rgb(fg), base)
    return c.png()


def main():
    os.makedirs(os.path.join(OUT, "CommonPromotionIcon"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "HighlyPromotionIcon"), exist_ok=True)
    more, highly = [], []
    for game in GAMES:
        slug, title, description, store_id, _, _, _, weight = game
        package = "com.%s.%s" % (STUDIO, slug)
        with open(os.path.join(OUT, "CommonPromotionIcon", slug + ".png"), "wb") as f:
            f.write(icon(game))
        more.append({"IconUrl": slug + ".png", "AndroidPackageName": package,
                     "IOSAppStoreId": store_id, "Name": title, "Description": description})
        if weight is not None:
            picture = slug + "_feature.png"
            with open(os.path.join(OUT, "HighlyPromotionIcon", picture), "wb") as f:
                f.write(banner(game))
            highly.append({"GameName": title, "GameTextureName": picture,
                           "GamePackageId": package, "DisplayWeight": str(weight)})
    highly.sort(key=lambda e: -int(e["DisplayWeight"]))
    for name, entries in (("CommmonPromotionLocalJson.json", more),
                          ("HighlyPromotionLocalJson.json", highly)):
        with open(os.path.join(OUT, name), "w", encoding="ascii") as f:
            json.dump({"AdContent": entries}, f, indent=2, ensure_ascii=True)
            f.write("\n")


if __name__ == "__main__":
    main()
