#!/usr/bin/env python3
"""Draws the world's effect textures and two extra shop images as PNG files under assets/Textures.

Run from the repository root:  python3 tools/shop_textures/make_world_textures.py
Writes assets/Textures/World/Noise.png (128 x 128, seamless: R and G two scales of soft noise,
B dark on the borders of irregular cells, for lava plates, ice cracks and flame flicker),
Snowball.png (256 x 128, wrapped around the ball: lumpy snow with grit and packed patches so
its spin shows), Rock.png (128 x 128, seamless stone), SoftDisc.png (64 x 64, a soft round
blot for glows and contact shadows), Streak.png (128 x 32, a wind streak) and
assets/Textures/Shop/Skins.png and Burst.png (icons). Standard library only, deterministic.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shop_textures import (TileNoise, box_distance, fractal, hex_color, mix, over,  # noqa: E402
                                render, scattered_points, smooth, wrap_offset, write_png)

ROOT = os.path.join("assets", "Textures")


def cell_distances(points, u, v):
    """Nearest and second nearest wrapped distance to the scattered points."""
    first, second = 9.0, 9.0
    for p in points:
        dx, dy = wrap_offset((u, v), p)
        d = math.hypot(dx, dy)
        if d < first:
            first, second = d, first
        elif d < second:
            second = d
    return first, second


def noise_texture():
    low = [TileNoise(11, 4), TileNoise(12, 8), TileNoise(13, 16)]
    high = [TileNoise(21, 8), TileNoise(22, 16), TileNoise(23, 32)]
    points = scattered_points(31, 22, 0.12)

    def shade(u, v):
        first, second = cell_distances(points, u, v)
        border = min(1.0, (second - first) * 9.0)
        return (fractal(low, u, v), fractal(high, u, v), border, 1.0)

    return render(128, shade, samples=1)


def snowball_texture():
    lumps = [TileNoise(41, 8), TileNoise(42, 16), TileNoise(43, 32)]
    patches = [TileNoise(44, 4), TileNoise(45, 8)]
    rng = random.Random(46)
    grit = [(rng.random(), rng.random(), 0.006 + rng.random() * 0.01) for _ in range(45)]
    twigs = [(rng.random(), 0.25 + rng.random() * 0.5, rng.random() * math.pi) for _ in range(5)]
    snow, packed, shadow = hex_color("F7FAFF"), hex_color("C9D9EE"), hex_color("A9BCD6")
    dirt = hex_color("6B5A4C")

    def shade(u, v):
        lump = fractal(lumps, u, v)
        color = mix(shadow, snow, 0.55 + lump * 0.6)
        packed_amount = smooth(0.0, 0.58 - fractal(patches, u, v), 0.05)
        color = mix(color, packed, packed_amount * 0.75)
        out = (*color, 1.0)
        for gu, gv, r in grit:
            dx, dy = wrap_offset((u, v), (gu, gv))
            out = over(out, dirt, smooth(r, math.hypot(dx * 2.0, dy), 0.004) * 0.85)
        for tu, tv, angle in twigs:
            dx, dy = wrap_offset((u, v), (tu, tv))
            along = dx * 2.0 * math.cos(angle) + dy * math.sin(angle)
            across = -dx * 2.0 * math.sin(angle) + dy * math.cos(angle)
            d = max(abs(along) - 0.05, abs(across) - 0.004)
            out = over(out, hex_color("4A3A2E"), smooth(0.0, d, 0.004))
        return out

    return render_rect(256, 128, shade)


def render_rect(width, height, shade):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b, a = shade((x + 0.5) / width, (y + 0.5) / height)
            row += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))
        rows.append(row)
    return rows


def rock_texture():
    grain = [TileNoise(51, 8), TileNoise(52, 16), TileNoise(53, 32)]
    points = scattered_points(54, 12, 0.18)
    dark, light = hex_color("4C525C"), hex_color("8E96A2")

    def shade(u, v):
        first, second = cell_distances(points, u, v)
        crack = smooth(0.0, (second - first) - 0.02, 0.012)
        color = mix(dark, light, fractal(grain, u, v) * 1.2 - 0.1)
        color = mix(color, hex_color("2E323A"), crack * 0.8)
        return (*color, 1.0)

    return render(128, shade, samples=1)


def soft_disc():
    def shade(u, v):
        r = min(1.0, math.hypot(u - 0.5, v - 0.5) * 2.0)
        return (1.0, 1.0, 1.0, (1.0 - r * r) ** 2)

    return render(64, shade, samples=1)


def streak():
    def shade(u, v):
        across = abs(v - 0.5) * 2.0
        body = (1.0 - across * across) * min(1.0, u * 6.0) * (1.0 - u) ** 0.7
        return (1.0, 1.0, 1.0, max(0.0, body))

    return render_rect(128, 32, shade)


def icon_skins(u, v):
    # Four ground tiles of different skins: the skin shop.
    x, y = u - 0.5, 0.5 - v
    px = 1.0 / 128
    out = (0.0, 0.0, 0.0, 0.0)
    tiles = (("FF6B8B", -0.19, 0.19), ("4FC3F7", 0.19, 0.19), ("FFD54F", -0.19, -0.19), ("7ED957", 0.19, -0.19))
    for color, cx, cy in tiles:
        tile = box_distance(x, y, cx, cy, 0.16, 0.16, 0.06)
        out = over(out, hex_color("17324D"), smooth(0.03, tile, px * 1.5))
        out = over(out, hex_color(color), smooth(0.0, tile, px * 1.5))
        shine = box_distance(x, y, cx - 0.05, cy + 0.07, 0.06, 0.025, 0.02)
        out = over(out, hex_color("FFFFFF"), smooth(0.0, shine, px * 1.5) * 0.6)
    return out


def icon_burst(u, v):
    # Rays around a bright core: the flash behind a skin that has just been unlocked.
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y) * 2.0
    angle = math.atan2(y, x)
    rays = max(0.0, math.cos(angle * 8.0)) ** 3
    ray_alpha = rays * max(0.0, 1.0 - r)
    core = max(0.0, 1.0 - r * 2.2) ** 1.5
    alpha = min(1.0, ray_alpha * 0.9 + core)
    return (1.0, 0.97, 0.8, alpha)


def main():
    world = os.path.join(ROOT, "World")
    write_png(os.path.join(world, "Noise.png"), 128, 128, noise_texture())
    write_png(os.path.join(world, "Snowball.png"), 256, 128, snowball_texture())
    write_png(os.path.join(world, "Rock.png"), 128, 128, rock_texture())
    write_png(os.path.join(world, "SoftDisc.png"), 64, 64, soft_disc())
    write_png(os.path.join(world, "Streak.png"), 128, 32, streak())
    write_png(os.path.join(ROOT, "Shop", "Skins.png"), 128, 128, render(128, icon_skins))
    write_png(os.path.join(ROOT, "Shop", "Burst.png"), 128, 128, render(128, icon_burst))


if __name__ == "__main__":
    main()
