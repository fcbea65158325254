#!/usr/bin/env python3
"""Draws Corvane's application icon: a 3 x 3 pad grid on a dark rounded tile, with a diagonal
wave of light running through the pads. Writes a 256 x 256 RGBA PNG using only the standard
library, so it runs anywhere. Usage: make_icon.py [output.png]"""

import math
import struct
import sys
import zlib

SIZE = 256
SUPER = 4  # samples per axis per pixel

NAVY_TOP = (0x19, 0x1f, 0x36)
NAVY_BOTTOM = (0x0d, 0x11, 0x19)
ACCENT = (0x5b, 0x8d, 0xef)
TEAL = (0x32, 0xcc, 0xc0)
DIM = (0x2a, 0x33, 0x52)


def inside_round_rect(x, y, left, top, size_w, size_h, radius):
    if x < left or y < top or x > left + size_w or y > top + size_h:
        return False
    cx = min(max(x, left + radius), left + size_w - radius)
    cy = min(max(y, top + radius), top + size_h - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def pad_colour(row, col):
    # Glow falls off with the distance from the diagonal wave front.
    d = (row + col) / 4.0
    glow = max(0.0, 1.0 - abs(d - 0.5) / 0.45)
    hue = mix(ACCENT, TEAL, d)
    return mix(DIM, hue, glow), glow


def sample(x, y):
    """Colour and alpha of one sub-sample, in icon pixel coordinates."""
    margin = 12.0
    tile = SIZE - 2 * margin
    if not inside_round_rect(x, y, margin, margin, tile, tile, 48.0):
        return (0, 0, 0), 0.0

    colour = mix(NAVY_TOP, NAVY_BOTTOM, (y - margin) / tile)

    pad = 52.0
    gap = 14.0
    grid = 3 * pad + 2 * gap
    origin = (SIZE - grid) / 2.0
    for row in range(3):
        for col in range(3):
            px = origin + col * (pad + gap)
            py = origin + row * (pad + gap)
            if inside_round_rect(x, y, px, py, pad, pad, 11.0):
                c, glow = pad_colour(row, col)
                # A soft highlight on the upper part of each lit pad.
                shine = 0.18 * glow * max(0.0, 1.0 - (y - py) / pad)
                return mix(c, (255, 255, 255), shine), 1.0
            # A faint halo around the lit pads.
            c, glow = pad_colour(row, col)
            if glow > 0.5:
                dx = max(px - x, 0.0, x - (px + pad))
                dy = max(py - y, 0.0, y - (py + pad))
                dist = math.hypot(dx, dy)
                if dist < 10.0:
                    colour = mix(colour, c, 0.35 * glow * (1.0 - dist / 10.0))
    return colour, 1.0


def render():
    rows = []
    step = 1.0 / SUPER
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter type: none
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c, alpha = sample(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    r += c[0] * alpha
                    g += c[1] * alpha
                    b += c[2] * alpha
                    a += alpha
            n = SUPER * SUPER
            if a > 0:
                row += bytes((int(round(r / a)), int(round(g / a)), int(round(b / a)), int(round(255 * a / n))))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)


def write_png(path, pixels):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", header))
        out.write(png_chunk(b"IDAT", zlib.compress(pixels, 9)))
        out.write(png_chunk(b"IEND", b""))


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "CorvaneIcon.png"
    write_png(target, render())
