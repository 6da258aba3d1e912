#!/usr/bin/env python3
"""Draws the program's icon, a calculator with a coin, from one design and
writes it as:

  win/tallyvo.ico   one 64 x 64 image in 16 colours (a 4-bit bitmap with its
                    transparency mask, as the resource script's CALCICON wants
                    it), painted pixel by pixel on the design's own grid;
  win/tallyvo.png   the same 64 x 64 picture for the desktop;
  data/icons/hicolor/NxN/apps/tallyvo.png
                    the design at every size the desktop theme asks for,
                    its edges smoothed; 64 x 64 is the pixel picture again;
  data/icons/hicolor/scalable/apps/tallyvo.svg
                    the design's shapes as they stand.

Standard library only; the output is the same byte for byte on every run, so
the files are kept in the repository and this script is run again only when
the picture changes.

    python3 scripts/make-icon.py [repository-folder]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 64
# The sizes of the desktop theme's pictures.
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The sixteen colours of the classic VGA palette; the picture uses their
# indices, and None is a transparent pixel.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARKRED, DARKGREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

GLYPHS = {
    "$": ["..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
}


def design():
    """The picture as shapes on the 64 x 64 grid, painted in this order.
    Corners are pixel numbers, both ends included: ("fill", x0, y0, x1, y1,
    colour), ("rounded", x0, y0, x1, y1, radius, colour) and ("disc", cx, cy,
    radius, colour)."""
    shapes = []

    def fill(x0, y0, x1, y1, colour):
        shapes.append(("fill", x0, y0, x1, y1, colour))

    def text(x, y, s, colour):
        """s in the 5 x 7 glyphs, one column of space between letters."""
        for ch in s:
            for dy, row in enumerate(GLYPHS[ch]):
                for dx, bit in enumerate(row):
                    if bit == "#":
                        fill(x + dx, y + dy, x + dx, y + dy, colour)
            x += 6

    def key(x, y, face, light, shadow):
        """One 7 x 6 key: lit on its top and left, shaded on its bottom and right."""
        fill(x, y, x + 6, y + 5, face)
        fill(x, y, x + 6, y, light)
        fill(x, y, x, y + 5, light)
        fill(x, y + 5, x + 6, y + 5, shadow)
        fill(x + 6, y, x + 6, y + 5, shadow)

    # The body: a black outline around a navy case with a lighter rim.
    shapes.append(("rounded", 7, 1, 48, 62, 4, BLACK))
    shapes.append(("rounded", 8, 2, 47, 61, 3, NAVY))
    fill(10, 3, 45, 3, BLUE)
    fill(9, 5, 9, 58, BLUE)
    # The display, a sunken green window showing an amount.
    fill(11, 6, 44, 20, BLACK)
    fill(12, 7, 43, 19, DARKGREEN)
    fill(12, 19, 43, 19, GREY)
    text(19, 10, "$100", LIME)
    # Five rows of four keys: clear in red, the operations in yellow.
    for row in range(5):
        for col in range(4):
            x, y = 12 + col * 8, 24 + row * 7
            if row == 0 and col == 0:
                key(x, y, RED, WHITE, DARKRED)
            elif col == 3:
                key(x, y, YELLOW, WHITE, OLIVE)
            else:
                key(x, y, SILVER, WHITE, GREY)
    # A gold coin leaning on the lower right corner.
    shapes.append(("disc", 50, 50, 11, BLACK))
    shapes.append(("disc", 50, 50, 10, OLIVE))
    shapes.append(("disc", 49, 49, 8, YELLOW))
    text(47, 46, "$", OLIVE)
    return shapes


def pixels():
    """The design painted on its own 64 x 64 grid: rows of palette indices,
    None where the picture is transparent."""
    img = [[None] * SIZE for _ in range(SIZE)]
    for kind, *a in design():
        if kind == "fill":
            x0, y0, x1, y1, colour = a
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    img[y][x] = colour
        elif kind == "rounded":
            x0, y0, x1, y1, r, colour = a
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    cx = min(max(x, x0 + r), x1 - r)
                    cy = min(max(y, y0 + r), y1 - r)
                    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                        img[y][x] = colour
        else:
            cx, cy, r, colour = a
            for y in range(SIZE):
                for x in range(SIZE):
                    # The half pixel keeps single pixels off the four poles.
                    if (x - cx) ** 2 + (y - cy) ** 2 <= (r + 0.5) ** 2:
                        img[y][x] = colour
    return img


def outline(shape):
    """A shape as a region of the plane, the grid's pixel x covering x to x + 1:
    (left, top, right, bottom, corner radius, is a disc)."""
    kind, *a = shape
    if kind == "fill":
        x0, y0, x1, y1, _ = a
        return x0, y0, x1 + 1, y1 + 1, 0.0, False
    if kind == "rounded":
        x0, y0, x1, y1, r, _ = a
        return x0, y0, x1 + 1, y1 + 1, r + 0.5, False
    cx, cy, r, _ = a
    return cx - r, cy - r, cx + r + 1, cy + r + 1, r + 0.5, True


def smooth(size):
    """The design drawn at size x size: every pixel is the mean of a grid of
    samples, so edges blend into their neighbours and into the transparency.
    Rows of (r, g, b, a)."""
    k = max(4, 256 // size)  # samples per pixel, each way
    n = size * k
    scale = n / SIZE
    canvas = [bytearray(b"\xff" * n) for _ in range(n)]  # 255: transparent
    for shape in design():
        left, top, right, bottom, radius, round_ = outline(shape)
        colour = shape[-1]
        for j in range(max(0, math.ceil(top * scale - 0.5)), min(n, math.ceil(bottom * scale - 0.5))):
            v = (j + 0.5) / scale
            # How far the shape's edge stands in from its box on this row.
            dy = max(0.0, top + radius - v, v - (bottom - radius))
            if dy > radius:
                continue
            inset = radius - math.sqrt(radius * radius - dy * dy)
            i0 = max(0, math.ceil((left + inset) * scale - 0.5))
            i1 = min(n, math.ceil((right - inset) * scale - 0.5))
            if i1 > i0:
                canvas[j][i0:i1] = bytes([colour]) * (i1 - i0)
    rows = []
    for y in range(size):
        row = []
        band = canvas[y * k:(y + 1) * k]
        for x in range(size):
            r = g = b = a = 0
            for line in band:
                for p in line[x * k:(x + 1) * k]:
                    if p != 255:
                        pr, pg, pb = PALETTE[p]
                        r += pr
                        g += pg
                        b += pb
                        a += 1
            if a:
                # Colour over the covered samples, coverage as the alpha.
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (k * k))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def svg():
    """The design's shapes as a scalable picture on the 64 x 64 grid."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">']
    for shape in design():
        left, top, right, bottom, radius, round_ = outline(shape)
        colour = "#%02x%02x%02x" % PALETTE[shape[-1]]
        if round_:
            out.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>'
                       % ((left + right) / 2, (top + bottom) / 2, radius, colour))
        elif radius:
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                       % (left, top, right - left, bottom - top, radius, colour))
        else:
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
                       % (left, top, right - left, bottom - top, colour))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def ico(img):
    """The icon file: its directory of one entry, then the bitmap header, the
    palette, the 4-bit colour rows and the 1-bit mask rows, bottom row first."""
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        row = img[y]
        for x in range(0, SIZE, 2):
            hi, lo = row[x] or 0, row[x + 1] or 0
            xor.append(hi << 4 | lo)
        for x in range(0, SIZE, 8):
            bits = 0
            for i in range(8):
                if row[x + i] is None:
                    bits |= 0x80 >> i
            mask.append(bits)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    # The height counts the colour rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def png(rows):
    """An 8-bit RGBA PNG of rows of (r, g, b, a)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for p in row:
            raw += bytes(p)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..")
    img = pixels()
    # Transparent pixels are clear.
    picture = png([[PALETTE[p] + (255,) if p is not None else (0, 0, 0, 0) for p in row] for row in img])
    write(os.path.join(root, "win", "tallyvo.ico"), ico(img))
    write(os.path.join(root, "win", "tallyvo.png"), picture)
    theme = os.path.join(root, "data", "icons", "hicolor")
    for size in THEME_SIZES:
        data = picture if size == SIZE else png(smooth(size))
        write(os.path.join(theme, "%dx%d" % (size, size), "apps", "tallyvo.png"), data)
    write(os.path.join(theme, "scalable", "apps", "tallyvo.svg"), svg().encode())


if __name__ == "__main__":
    main()
