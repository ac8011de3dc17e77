#!/usr/bin/env python3
"""Draws the ground skins and the shop's icons as PNG files under assets/Textures.

Run from the repository root:  python3 tools/shop_textures/make_shop_textures.py
Writes assets/Textures/Skins/Skin1.png .. Skin9.png (256 x 256, seamless tiles) and
assets/Textures/Shop/*.png (icons). Standard library only, deterministic output.
"""
import math
import os
import random
import struct
import zlib

SKIN_SIZE = 256
ICON_SIZE = 128
TAU = 2.0 * math.pi


def write_png(path, width, height, rgba_rows):
    """rgba_rows: list of bytearrays, width * 4 bytes each."""
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def hex_color(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(edge, d, width):
    """1 inside (d < edge), 0 outside, with an anti-aliased band of `width`."""
    return max(0.0, min(1.0, 0.5 - (d - edge) / width))


def render(size, shade, samples=2):
    """shade(u, v) -> (r, g, b, a) in 0..1, u and v in 0..1 over the tile; supersampled."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    r, g, b, a = shade(u, v)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                color = [c / acc[3] for c in acc[:3]]
            else:
                color = [0.0, 0.0, 0.0]
            row += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in color + [alpha])
        rows.append(row)
    return rows


# ---- Periodic noise, so every skin tiles without seams ----

class TileNoise:
    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.values = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def __call__(self, u, v):
        x = (u % 1.0) * self.cells
        y = (v % 1.0) * self.cells
        x0, y0 = int(x) % self.cells, int(y) % self.cells
        x1, y1 = (x0 + 1) % self.cells, (y0 + 1) % self.cells
        fx, fy = x - int(x), y - int(y)
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = self.values[y0][x0] * (1 - fx) + self.values[y0][x1] * fx
        bottom = self.values[y1][x0] * (1 - fx) + self.values[y1][x1] * fx
        return top * (1 - fy) + bottom * fy


def fractal(noises, u, v):
    total, weight, amplitude = 0.0, 0.0, 1.0
    for noise in noises:
        total += noise(u, v) * amplitude
        weight += amplitude
        amplitude *= 0.5
    return total / weight


def scattered_points(seed, count, min_gap):
    rng = random.Random(seed)
    points = []
    tries = 0
    while len(points) < count and tries < count * 200:
        tries += 1
        p = (rng.random(), rng.random())
        if all(wrap_distance(p, q) >= min_gap for q in points):
            points.append(p)
    return points


def wrap_distance(p, q):
    dx = abs(p[0] - q[0])
    dy = abs(p[1] - q[1])
    dx, dy = min(dx, 1 - dx), min(dy, 1 - dy)
    return math.hypot(dx, dy)


def wrap_offset(p, q):
    dx = (p[0] - q[0] + 0.5) % 1.0 - 0.5
    dy = (p[1] - q[1] + 0.5) % 1.0 - 0.5
    return dx, dy


def star_distance(dx, dy, radius, points=5, inner=0.45):
    """Signed distance-like value: < 0 inside a star of the given outer radius."""
    angle = math.atan2(dy, dx) + math.pi / 2
    sector = TAU / points
    a = (angle % sector) / sector
    edge = inner + (1 - inner) * abs(1 - 2 * a) ** 1.6
    return math.hypot(dx, dy) - radius * edge


# ---- The skins ----

def skin_classic(seed):
    noises = [TileNoise(seed + i, c) for i, c in enumerate((4, 8, 16, 32))]
    sparkles = scattered_points(seed + 9, 120, 0.04)
    white, blue, shadow = hex_color("F7FAFF"), hex_color("C9DCF2"), hex_color("9FB8DA")

    def shade(u, v):
        n = fractal(noises, u, v)
        color = mix(white, blue, (n - 0.35) * 1.6)
        # Each grain: a soft blue shadow a little below it, then the bright glint, so the
        # grains read at play distance and the snow has a crust.
        for p in sparkles:
            shadow_d = wrap_distance((u, v), (p[0] + 0.004, p[1] + 0.005))
            if shadow_d < 0.012:
                color = mix(color, shadow, (1 - shadow_d / 0.012) * 0.45)
            d = wrap_distance((u, v), p)
            if d < 0.01:
                color = mix(color, (1.0, 1.0, 1.0), min(1.0, (1 - d / 0.01) * 1.6))
        return color + (1.0,)
    return shade


def skin_candy(_seed):
    red, cream = hex_color("E2384D"), hex_color("FFF4EC")

    def shade(u, v):
        s = (u + v) * 4.0
        t = 0.5 + 0.5 * math.cos(s * TAU)
        return mix(cream, red, smooth(0.0, 0.5 - t, 0.06)) + (1.0,)
    return shade


def skin_starry(seed):
    stars = scattered_points(seed, 26, 0.12)
    rng = random.Random(seed + 1)
    sizes = [rng.uniform(0.025, 0.05) for _ in stars]
    dust = scattered_points(seed + 2, 140, 0.02)
    night, deep, gold = hex_color("1B2A6B"), hex_color("0E1640"), hex_color("FFD34E")
    glow = TileNoise(seed + 3, 4)

    def shade(u, v):
        color = mix(deep, night, glow(u, v))
        for p in dust:
            d = wrap_distance((u, v), p)
            if d < 0.004:
                color = mix(color, (0.9, 0.92, 1.0), 1 - d / 0.004)
        for p, size in zip(stars, sizes):
            dx, dy = wrap_offset((u, v), p)
            if abs(dx) > size or abs(dy) > size:
                continue
            color = mix(color, gold, smooth(0.0, star_distance(dx, dy, size), 0.006))
        return color + (1.0,)
    return shade


def skin_mint_dots(_seed):
    mint, white = hex_color("7ED9B5"), hex_color("F2FFF9")

    def shade(u, v):
        # Two offset grids of dots.
        best = 1.0
        for ox, oy in ((0.0, 0.0), (0.5 / 6, 0.5 / 6)):
            gx = ((u - ox) * 6) % 1.0 - 0.5
            gy = ((v - oy) * 6) % 1.0 - 0.5
            best = min(best, math.hypot(gx, gy))
        return mix(mint, white, smooth(0.22, best, 0.04)) + (1.0,)
    return shade


def skin_checker(_seed):
    lilac, white = hex_color("A58BE0"), hex_color("F3EEFF")

    def shade(u, v):
        # Distance to the nearest cell border decides the anti-aliased edge.
        fx, fy = (u * 8) % 1.0, (v * 8) % 1.0
        dark = (int(u * 8) + int(v * 8)) % 2 == 0
        edge = min(fx, 1 - fx, fy, 1 - fy) / 8
        color = lilac if dark else white
        return mix(mix(white, lilac, 0.5), color, edge / 0.004) + (1.0,)
    return shade


def skin_snowflakes(seed):
    flakes = scattered_points(seed, 14, 0.2)
    rng = random.Random(seed + 5)
    spins = [rng.uniform(0, TAU) for _ in flakes]
    sky, pale, white = hex_color("4FA3E0"), hex_color("8CC8F2"), hex_color("FFFFFF")
    noise = TileNoise(seed + 6, 4)

    def flake(dx, dy, spin, size):
        r = math.hypot(dx, dy)
        if r > size:
            return 0.0
        a = (math.atan2(dy, dx) + spin) % (TAU / 6) - TAU / 12
        # Distance from the nearest of six arms, plus little side branches.
        arm = abs(math.sin(a)) * r
        value = smooth(0.004, arm, 0.004)
        branch_r = size * 0.55
        bx, by = r * math.cos(a) - branch_r, abs(r * math.sin(a))
        branch = abs(by - abs(bx) * 0.9) if abs(bx) < size * 0.25 else 1.0
        value = max(value, smooth(0.004, branch, 0.004))
        value = max(value, smooth(size * 0.14, r, 0.006))
        return value * smooth(size, r, 0.01)

    def shade(u, v):
        color = mix(sky, pale, noise(u, v) * 0.8)
        for p, spin in zip(flakes, spins):
            dx, dy = wrap_offset((u, v), p)
            color = mix(color, white, flake(dx, dy, spin, 0.085))
        return color + (1.0,)
    return shade


def skin_chevron(_seed):
    orange, cream = hex_color("F28C28"), hex_color("FFF1DC")

    def shade(u, v):
        x = (u * 4) % 1.0
        zig = abs(x - 0.5) * 2  # 0..1 triangle wave
        s = (v * 5 + zig * 0.6) % 1.0
        return mix(cream, orange, smooth(0.0, abs(s - 0.5) - 0.22, 0.05)) + (1.0,)
    return shade


def skin_hearts(_seed):
    pink, light = hex_color("F06292"), hex_color("FFE3EE")

    def heart(x, y):
        # Two circles on a square turned 45 degrees; y up; distance-like, < 0 inside.
        c = math.sqrt(0.5)
        rx, ry = (x + y) * c, (y - x) * c
        square = box_distance(rx, ry, -0.05, -0.05, 0.16, 0.16, 0.02)
        left = math.hypot(x + 0.113, y - 0.03) - 0.16
        right = math.hypot(x - 0.113, y - 0.03) - 0.16
        return min(square, left, right)

    def shade(u, v):
        row = int(v * 5)
        shift = 0.1 if row % 2 else 0.0
        gx = ((u + shift) * 5) % 1.0 - 0.5
        gy = (v * 5) % 1.0 - 0.5
        d = heart(gx * 1.4, -gy * 1.4 - 0.06)
        return mix(light, pink, smooth(0.0, d, 0.02)) + (1.0,)
    return shade


def skin_rainbow(_seed):
    bands = [hex_color(c) for c in ("FF6B6B", "FFB347", "FFE66D", "7BD389", "5DADE2", "A78BFA")]

    def shade(u, v):
        wave = v + 0.04 * math.sin(u * TAU * 2)
        t = (wave % 1.0) * len(bands)
        i = int(t) % len(bands)
        f = t - int(t)
        color = mix(bands[i], bands[(i + 1) % len(bands)], smooth(0.0, 0.92 - f, 0.06) * -1 + 1)
        return color + (1.0,)
    return shade


SKINS = [skin_classic, skin_candy, skin_starry, skin_mint_dots, skin_checker, skin_snowflakes,
         skin_chevron, skin_hearts, skin_rainbow]


# ---- Shop icons (transparent background) ----

def capsule_distance(px, py, ax, ay, bx, by):
    abx, aby = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * abx + (py - ay) * aby) / (abx * abx + aby * aby)))
    return math.hypot(px - ax - abx * t, py - ay - aby * t)


def box_distance(px, py, cx, cy, hx, hy, r=0.0):
    qx, qy = abs(px - cx) - hx + r, abs(py - cy) - hy + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def over(base, color, coverage):
    """Paints `color` (rgb) over `base` (rgba) with `coverage`."""
    r, g, b, a = base
    out_a = coverage + a * (1 - coverage)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mixed = [(c * coverage + bc * a * (1 - coverage)) / out_a for c, bc in zip(color, (r, g, b))]
    return (*mixed, out_a)


def icon_growth(u, v):
    # A snowball with an upward arrow: growth rate.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / ICON_SIZE
    out = (0.0, 0.0, 0.0, 0.0)
    ball = math.hypot(x + 0.1, y + 0.12) - 0.3
    out = over(out, hex_color("17324D"), smooth(0.025, ball, px * 1.5))
    out = over(out, mix(hex_color("FFFFFF"), hex_color("BFD8F0"), (x + y + 0.5)), smooth(0.0, ball, px * 1.5))
    shaft = box_distance(x, y, 0.27, 0.05, 0.05, 0.2, 0.02)
    head = max(abs(x - 0.27) * 1.1 + (y - 0.4), -(y - 0.17))
    arrow = min(shaft, head)
    out = over(out, hex_color("17324D"), smooth(0.03, arrow, px * 1.5))
    out = over(out, hex_color("3DCB6C"), smooth(0.0, arrow, px * 1.5))
    return out


def icon_durability(u, v):
    # A shield: durability.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / ICON_SIZE
    width = 0.36 * (1 - max(0.0, -y - 0.05) ** 1.4 * 2.2) if y < 0.38 else 0.0
    inside = abs(x) - width if -0.44 < y < 0.38 else 1.0
    shield = max(inside, y - 0.38, -y - 0.44)
    out = (0.0, 0.0, 0.0, 0.0)
    out = over(out, hex_color("17324D"), smooth(0.03, shield, px * 1.5))
    out = over(out, hex_color("4C8DF0") if x < 0 else hex_color("3571D1"), smooth(0.0, shield, px * 1.5))
    check = min(capsule_distance(x, y, -0.15, 0.02, -0.04, -0.1), capsule_distance(x, y, -0.04, -0.1, 0.17, 0.15))
    out = over(out, hex_color("FFFFFF"), smooth(0.05, check, px * 1.5))
    return out


def icon_income(u, v):
    # A stack of coins: income.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / ICON_SIZE
    out = (0.0, 0.0, 0.0, 0.0)
    for i, cy in enumerate((-0.3, -0.16, -0.02)):
        body = box_distance(x, y, 0.0, cy, 0.3, 0.06, 0.06)
        out = over(out, hex_color("17324D"), smooth(0.025, body, px * 1.5))
        out = over(out, hex_color("E0A526"), smooth(0.0, body, px * 1.5))
        top = math.hypot(x / 0.3, (y - cy - 0.01) / 0.055) - 1.0
        out = over(out, hex_color("FFD34E"), smooth(0.0, top * 0.05, px))
    coin = math.hypot(x, y - 0.22) - 0.2
    out = over(out, hex_color("17324D"), smooth(0.025, coin, px * 1.5))
    out = over(out, hex_color("FFD34E"), smooth(0.0, coin, px * 1.5))
    ring = abs(math.hypot(x, y - 0.22) - 0.14) - 0.02
    out = over(out, hex_color("E0A526"), smooth(0.0, ring, px * 1.5))
    return out


def icon_lock(u, v):
    # A padlock for locked skins.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / ICON_SIZE
    out = (0.0, 0.0, 0.0, 0.0)
    shackle = abs(math.hypot(x, y - 0.08) - 0.2) - 0.055
    if y < 0.08:
        shackle = min(abs(abs(x) - 0.2) - 0.055 + max(0.0, -(y + 0.05)) * 10, 1.0)
    out = over(out, hex_color("17324D"), smooth(0.025, shackle, px * 1.5))
    out = over(out, hex_color("C7D3DF"), smooth(0.0, shackle, px * 1.5))
    body = box_distance(x, y, 0.0, -0.17, 0.3, 0.23, 0.06)
    out = over(out, hex_color("17324D"), smooth(0.03, body, px * 1.5))
    out = over(out, hex_color("F2B93B"), smooth(0.0, body, px * 1.5))
    hole = min(math.hypot(x, y + 0.12) - 0.06, box_distance(x, y, 0.0, -0.24, 0.025, 0.08))
    out = over(out, hex_color("17324D"), smooth(0.0, hole, px * 1.5))
    return out


def icon_pointer(u, v):
    # A fat arrow pointing down at a buyable upgrade.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / ICON_SIZE
    shaft = box_distance(x, y, 0.0, 0.2, 0.13, 0.22, 0.04)
    head = max(abs(x) * 0.9 - (y + 0.42) * 0.9, y - 0.02)
    arrow = min(shaft, head)
    out = (0.0, 0.0, 0.0, 0.0)
    out = over(out, hex_color("17324D"), smooth(0.04, arrow, px * 1.5))
    out = over(out, hex_color("FFFFFF"), smooth(0.0, arrow, px * 1.5))
    return out


def icon_ads(u, v):
    # A play triangle in a circle: the free (rewarded) face.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / ICON_SIZE
    disc = math.hypot(x, y) - 0.42
    out = (0.0, 0.0, 0.0, 0.0)
    out = over(out, hex_color("17324D"), smooth(0.03, disc, px * 1.5))
    out = over(out, hex_color("9B59F0"), smooth(0.0, disc, px * 1.5))
    tri = max(-(x + 0.13), (x - 0.2) * 0.6 + abs(y) * 1.0 - 0.0)
    out = over(out, hex_color("FFFFFF"), smooth(0.0, tri, px * 1.5))
    return out


ICONS = {"Growth": icon_growth, "Durability": icon_durability, "Income": icon_income, "Lock": icon_lock,
         "Pointer": icon_pointer, "Ads": icon_ads}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Textures")
    for number, make in enumerate(SKINS, start=1):
        path = os.path.join(root, "Skins", "Skin%d.png" % number)
        write_png(path, SKIN_SIZE, SKIN_SIZE, render(SKIN_SIZE, make(1000 + number), samples=2))
        print("wrote", os.path.normpath(path))
    for name, shade in ICONS.items():
        path = os.path.join(root, "Shop", name + ".png")
        write_png(path, ICON_SIZE, ICON_SIZE, render(ICON_SIZE, lambda u, v, s=shade: s(u, v), samples=3))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
