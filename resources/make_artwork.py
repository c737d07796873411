#!/usr/bin/env python3
"""Draws the programs' icons and bitmaps and writes them as .ico and .bmp.

Everything is plain geometry on pixel centres, without smoothing, so the
pictures stay crisp at their small sizes and the output is the same byte
for byte on every run.  Usage: make_artwork.py [output folder]; without
one, the files are written beside this script.
"""

import math
import os
import struct
import sys

# The sixteen colours of icons, in the order of the system palette.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
(BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER,
 GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE) = range(16)

# A pixel outside the picture: transparent in icons.
CLEAR = -1


def bounds(points, margin):
    """The pixels that can hold a shape spanning the points."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (math.floor(min(xs) - margin), math.floor(min(ys) - margin),
            math.ceil(max(xs) + margin) + 1, math.ceil(max(ys) + margin) + 1)


def around(cx, cy, r):
    return bounds([(cx, cy)], r)


class Canvas:
    """A grid of palette indices; shapes test each pixel's centre."""

    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.pixels[y][x]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def paint(self, inside, colour, box=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1) x [y0, y1)."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour, width=1):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour):
        self.paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   around(cx, cy, r))

    def ring(self, cx, cy, r_out, r_in, colour):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return r_in * r_in < d <= r_out * r_out
        self.paint(inside, colour, around(cx, cy, r_out))

    def wedge(self, cx, cy, r_out, r_in, a0, a1, colour):
        """A piece of a ring between two angles in degrees, counted
        anticlockwise from east as on paper (y grows downward here)."""
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if not r_in * r_in < d <= r_out * r_out:
                return False
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return (a - a0) % 360 <= (a1 - a0) % 360
        self.paint(inside, colour, around(cx, cy, r_out))

    def line(self, x0, y0, x1, y1, width, colour, caps=True):
        """A thick stroke: pixels within width/2 of the segment."""
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        half = width / 2

        def inside(x, y):
            t = ((x - x0) * dx + (y - y0) * dy) / length2 if length2 else 0
            if not caps and (t < 0 or t > 1):
                return False
            t = min(1, max(0, t))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= half * half
        self.paint(inside, colour, bounds([(x0, y0), (x1, y1)], half))

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y):
                    if x < ax + (y - ay) * (bx - ax) / (by - ay):
                        result = not result
            return result
        self.paint(inside, colour, bounds(points, 0))

    def copy_from(self, other, dx, dy):
        for y in range(other.height):
            for x in range(other.width):
                if other.pixels[y][x] != CLEAR:
                    self.set(x + dx, y + dy, other.pixels[y][x])


# --- File formats --------------------------------------------------------

def info_header(width, height, bits, image_bytes, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0,
                       image_bytes, 0, 0, colours, 0)


def palette_bytes(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)


def pack_rows(canvas, bits, index_of):
    """The canvas's rows bottom-up, each padded to four bytes."""
    row_bytes = (canvas.width * bits + 31) // 32 * 4
    out = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(canvas.width):
            value = index_of(canvas.get(x, y))
            bit = x * bits
            row[bit // 8] |= value << (8 - bits - bit % 8)
        out += row
    return bytes(out)


def bmp_bytes(canvas, bits, palette):
    colours = 1 << bits
    assert len(palette) == colours
    bits_data = pack_rows(canvas, bits, lambda c: c)
    header = info_header(canvas.width, canvas.height, bits, len(bits_data), colours)
    table = palette_bytes(palette)
    offset = 14 + len(header) + len(table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits_data), 0, 0, offset)
    return file_header + header + table + bits_data


def ico_bytes(canvas):
    """One 32 x 32, 16-colour image: colour bits, then the AND mask that
    lets the background through where the canvas is CLEAR."""
    colour = pack_rows(canvas, 4, lambda c: 0 if c == CLEAR else c)
    mask = pack_rows(canvas, 1, lambda c: 1 if c == CLEAR else 0)
    header = info_header(canvas.width, canvas.height * 2, 4, len(colour) + len(mask), 0)
    image = header + palette_bytes(VGA) + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", canvas.width, canvas.height, 16, 0, 1, 4,
                        len(image), 6 + 16)
    return directory + entry + image


def palette_256():
    """The sixteen icon colours, a 6 x 6 x 6 cube and a ramp of greys."""
    palette = list(VGA)
    levels = [0, 51, 102, 153, 204, 255]
    palette += [(r, g, b) for r in levels for g in levels for b in levels]
    palette += [(v, v, v) for v in range(10, 250, 10)]
    assert len(palette) == 256
    return palette


def cube(r, g, b):
    """The index of a cube colour, each part 0..5."""
    return 16 + r * 36 + g * 6 + b


# --- Pictures ------------------------------------------------------------

def draw_cd(c, cx, cy, r, hole, hole_colour=CLEAR):
    """A disc seen from its label-less side: a grey rim, silver surface
    with a white highlight and a strip of rainbow on either side of it, a
    clear hub ring and the hole."""
    c.disc(cx, cy, r, GREY)
    c.disc(cx, cy, r - 1, SILVER)
    inner = hole + r * 0.25
    for base in (0, 180):
        c.wedge(cx, cy, r - 1.5, inner, base + 28, base + 62, WHITE)
        c.wedge(cx, cy, r - 1.5, inner, base + 62, base + 72, AQUA)
        c.wedge(cx, cy, r - 1.5, inner, base + 72, base + 80, FUCHSIA)
        c.wedge(cx, cy, r - 1.5, inner, base + 18, base + 28, YELLOW)
    c.disc(cx, cy, inner, WHITE)
    c.ring(cx, cy, inner, inner - 1, GREY)
    c.disc(cx, cy, hole + 1, GREY)
    c.disc(cx, cy, hole, hole_colour)


def icon_monitor():
    """The monitor: a disc with a small bar chart in front of it."""
    c = Canvas(32, 32, CLEAR)
    draw_cd(c, 14, 14, 13.5, 2.5)
    c.rect(16, 16, 32, 32, BLACK)
    c.rect(17, 17, 31, 31, WHITE)
    for x, top, colour in ((18, 25, GREEN), (22, 21, YELLOW), (26, 18, RED)):
        c.rect(x, top, x + 4, 30, BLACK)
        c.rect(x + 1, top + 1, x + 3, 30, colour)
    return c


def icon_maker():
    """The maker: a disc and a list being written with a pencil."""
    c = Canvas(32, 32, CLEAR)
    draw_cd(c, 13, 13, 12.5, 2.5)
    c.rect(14, 12, 29, 32, BLACK)
    c.rect(15, 13, 28, 31, WHITE)
    for y in (16, 20, 24):
        c.rect(17, y, 26, y + 2, NAVY)
    c.rect(17, 28, 21, 30, NAVY)
    # The pencil lies from the upper right down to the end of the last line.
    c.line(30.5, 9.5, 23.5, 26.5, 5, BLACK)
    c.line(30.5, 9.5, 24.5, 24, 3, YELLOW)
    c.polygon([(21.5, 30), (22.5, 25), (25.5, 26.5)], OLIVE)
    c.set(21, 29, BLACK)
    return c


def icon_loader():
    """The loader: a disc, and an arrow into a box that holds what it
    read."""
    c = Canvas(32, 32, CLEAR)
    draw_cd(c, 12, 12, 11.5, 2.5)
    c.rect(12, 20, 32, 32, BLACK)
    c.rect(13, 21, 31, 31, TEAL)
    c.rect(15, 23, 29, 29, AQUA)
    c.polygon([(19, 7), (26, 7), (26, 15), (30, 15), (22.5, 24), (15, 15), (19, 15)], BLACK)
    c.polygon([(20, 8), (25, 8), (25, 16), (28, 16), (22.5, 22.5), (17, 16), (20, 16)], RED)
    return c


def film_strip(length):
    """A strip of film: dark base, sprocket holes along both edges and
    frames showing a little landscape."""
    s = Canvas(length, 18, cube(1, 1, 0))
    for x in range(1, length - 1, 5):
        s.rect(x, 2, x + 3, 4, WHITE)
        s.rect(x, 14, x + 3, 16, WHITE)
    for x in range(2, length - 12, 15):
        s.rect(x, 5, x + 13, 13, cube(2, 4, 5))
        s.rect(x, 10, x + 13, 13, GREEN)
        s.rect(x + 8, 6, x + 11, 8, YELLOW)
        s.polygon([(x + 1, 10), (x + 4.5, 7), (x + 8, 10)], OLIVE)
    return s


def bitmap_film():
    """A compact disc with a strip of film in front of it."""
    c = Canvas(60, 54, SILVER)
    c.disc(30, 23, 22.5, BLACK)
    draw_cd(c, 30, 23, 21.5, 3.5, SILVER)
    strip = film_strip(60)
    c.rect(0, 33, 60, 34, BLACK)
    c.copy_from(strip, 0, 34)
    c.rect(0, 52, 60, 53, BLACK)
    return c


def bitmap_no_film():
    """The same picture crossed out by a red prohibition sign."""
    c = Canvas(63, 54, SILVER)
    c.copy_from(bitmap_film(), 1, 0)
    cx, cy = 31.5, 27
    c.ring(cx, cy, 26.2, 21.2, RED)
    k = math.sqrt(0.5) * 22.2
    c.line(cx - k, cy - k, cx + k, cy + k, 5, RED, caps=False)
    return c


INK, PAPER = 0, 1


def letter_v(c, x, top, base, width, stroke):
    """A v of two arms meeting at the baseline; the notch between them
    keeps the arms as thick as the other letters' stems."""
    mid = x + width / 2
    t = (mid - x - stroke) / (mid - stroke / 2 - x)
    notch = top + t * (base - top)
    c.polygon([(x, top), (x + stroke, top), (mid, notch), (x + width - stroke, top),
               (x + width, top), (mid + stroke / 2, base), (mid - stroke / 2, base)], INK)


def logo():
    """The product's name in bold geometric letters, its O a disc."""
    c = Canvas(856, 302, PAPER)
    cap, x_top, base, stroke = 36, 106, 266, 46
    r_o = (base - cap) / 2
    x = 44
    # O: the disc, with its hub and a groove and highlight cut out.
    cx, cy = x + r_o, cap + r_o
    c.disc(cx, cy, r_o, INK)
    c.ring(cx, cy, r_o * 0.5, r_o * 0.5 - 8, PAPER)
    c.disc(cx, cy, r_o * 0.2, PAPER)
    for base_angle in (25, 205):
        c.wedge(cx, cy, r_o - 12, r_o * 0.5 + 10, base_angle, base_angle + 25, PAPER)
    x += 2 * r_o + 26
    letter_v(c, x, x_top, base, 150, stroke * 1.15)
    x += 150 + 22
    # i: a stem and a round dot.
    c.rect(int(x), x_top, int(x + stroke), base, INK)
    c.disc(x + stroke / 2, cap + stroke / 2, stroke / 2 + 2, INK)
    x += stroke + 26
    # r: a stem and a shoulder.
    c.rect(int(x), x_top, int(x + stroke), base, INK)
    r_r = 66
    c.wedge(x + r_r, x_top + r_r, r_r, r_r - stroke * 0.9, 35, 180, INK)
    x += r_r + r_r * math.cos(math.radians(35)) + 14
    # a: a bowl and a stem on its right.
    r_a = (base - x_top) / 2
    c.ring(x + r_a, base - r_a, r_a, r_a - stroke, INK)
    c.rect(int(x + 2 * r_a - stroke), x_top, int(x + 2 * r_a), base, INK)
    return centred(c, PAPER)


def centred(c, paper):
    """The same picture moved so that its margins left and right match."""
    used = [x for x in range(c.width) if any(row[x] != paper for row in c.pixels)]
    shift = (c.width - 1 - used[-1] - used[0]) // 2
    out = Canvas(c.width, c.height, paper)
    for y in range(c.height):
        for x in range(c.width):
            if c.pixels[y][x] != paper:
                out.set(x + shift, y, c.pixels[y][x])
    return out


OUTPUTS = {
    "minimized.ico": lambda: ico_bytes(icon_monitor()),
    "ovirec.ico": lambda: ico_bytes(icon_maker()),
    "ovipre.ico": lambda: ico_bytes(icon_loader()),
    "fmv1.bmp": lambda: bmp_bytes(bitmap_film(), 8, palette_256()),
    "fmv2.bmp": lambda: bmp_bytes(bitmap_no_film(), 8, palette_256()),
    "logo.bmp": lambda: bmp_bytes(logo(), 1, [(0, 0, 0), (255, 255, 255)]),
}


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    for name, make in OUTPUTS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
