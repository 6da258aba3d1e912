#!/usr/bin/env python3
"""Draws the program's icon, a calculator with a coin, and writes it twice:
win/tallyvo.ico, one 64 x 64 image in 16 colours (a 4-bit bitmap with its
transparency mask, as the resource script's CALCICON wants it), and
win/tallyvo.png, the same picture for the desktop. Standard library only;
the output is the same byte for byte on every run, so both files are kept in
the repository and this script is run again only when the picture changes.

    python3 scripts/make-icon.py [output-folder]
"""
import os
import struct
import sys
import zlib

SIZE = 64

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


def blank():
    return [[None] * SIZE for _ in range(SIZE)]


def fill(img, x0, y0, x1, y1, colour):
    """Paints the rectangle from (x0, y0) to (x1, y1), both corners included."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def rounded(img, x0, y0, x1, y1, r, colour):
    """A filled rectangle whose corners are cut to radius r."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                img[y][x] = colour


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            # The half pixel keeps single pixels off the four poles.
            if (x - cx) ** 2 + (y - cy) ** 2 <= (r + 0.5) ** 2:
                img[y][x] = colour


def text(img, x, y, s, colour):
    """Writes s in the 5 x 7 glyphs, one column of space between letters."""
    for ch in s:
        for dy, row in enumerate(GLYPHS[ch]):
            for dx, bit in enumerate(row):
                if bit == "#":
                    img[y + dy][x + dx] = colour
        x += 6


def key(img, x, y, face, light, shadow):
    """One 7 x 6 key: lit on its top and left, shaded on its bottom and right."""
    fill(img, x, y, x + 6, y + 5, face)
    fill(img, x, y, x + 6, y, light)
    fill(img, x, y, x, y + 5, light)
    fill(img, x, y + 5, x + 6, y + 5, shadow)
    fill(img, x + 6, y, x + 6, y + 5, shadow)


def draw():
    img = blank()
    # The body: a black outline around a navy case with a lighter rim.
    rounded(img, 7, 1, 48, 62, 4, BLACK)
    rounded(img, 8, 2, 47, 61, 3, NAVY)
    fill(img, 10, 3, 45, 3, BLUE)
    fill(img, 9, 5, 9, 58, BLUE)
    # The display, a sunken green window showing an amount.
    fill(img, 11, 6, 44, 20, BLACK)
    fill(img, 12, 7, 43, 19, DARKGREEN)
    fill(img, 12, 19, 43, 19, GREY)
    text(img, 19, 10, "$100", LIME)
    # Five rows of four keys: clear in red, the operations in yellow.
    for row in range(5):
        for col in range(4):
            x, y = 12 + col * 8, 24 + row * 7
            if row == 0 and col == 0:
                key(img, x, y, RED, WHITE, DARKRED)
            elif col == 3:
                key(img, x, y, YELLOW, WHITE, OLIVE)
            else:
                key(img, x, y, SILVER, WHITE, GREY)
    # A gold coin leaning on the lower right corner.
    disc(img, 50, 50, 11, BLACK)
    disc(img, 50, 50, 10, OLIVE)
    disc(img, 49, 49, 8, YELLOW)
    text(img, 47, 46, "$", OLIVE)
    return img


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


def png(img):
    """The same picture as an 8-bit RGBA PNG; transparent pixels are clear."""
    raw = bytearray()
    for row in img:
        raw.append(0)  # no filter
        for p in row:
            raw += bytes(PALETTE[p]) + b"\xff" if p is not None else b"\0\0\0\0"

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "win")
    img = draw()
    with open(os.path.join(out, "tallyvo.ico"), "wb") as f:
        f.write(ico(img))
    with open(os.path.join(out, "tallyvo.png"), "wb") as f:
        f.write(png(img))


if __name__ == "__main__":
    main()
