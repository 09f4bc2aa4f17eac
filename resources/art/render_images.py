#!/usr/bin/env python3
"""Renders the program's camcorder pictures from camcorder.json, with the standard library only.

The Windows program's images (default folder: resources/, above this script):
  camcorder.ico: icon 102, one 48 x 48 image in 24-bit colour, transparent around the drawing.
  camcorder.bmp: bitmap 105, 80 x 78 pixels, 256 colours, on the dialog face colour.

The desktop icons of the Linux program (with --icons; default folder: packaging/icons/):
  camdrop-SIZE.png: the drawing in 32-bit colour with alpha, one per size of the icon theme.
  camdrop.svg: the same shapes as a scalable drawing.

Usage: render_images.py [OUTPUT_FOLDER]
       render_images.py --icons [OUTPUT_FOLDER]
"""
import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # samples per pixel along each axis
FACE = (240, 240, 240)  # dialog background behind the bitmap


def inside(shape, x, y, shrink=0.0):
    x0, y0, x1, y1 = shape["box"]
    x0, y0, x1, y1 = x0 + shrink, y0 + shrink, x1 - shrink, y1 - shrink
    if x1 <= x0 or y1 <= y0:
        return False
    kind = shape["kind"]
    if kind == "rect":
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "ellipse":
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
    if kind == "roundrect":
        r = max(shape["radius"] - shrink, 0.0)
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        nx = min(max(x, x0 + r), x1 - r)
        ny = min(max(y, y0 + r), y1 - r)
        return (x - nx) ** 2 + (y - ny) ** 2 <= r * r
    raise ValueError("unknown shape kind " + kind)


def colour_at(shapes, x, y):
    """The colour of the topmost shape at canvas point (x, y), or None."""
    for shape in reversed(shapes):
        if inside(shape, x, y):
            width = shape.get("width", 0.0)
            if width and not inside(shape, x, y, width):
                return tuple(shape["outline"])
            return tuple(shape["fill"])
    return None


def render(shapes, width, height, background):
    """Rows top to bottom of (r, g, b, coverage) with coverage 0..1. With no background the
    colour is that of the covered samples alone (the icon's edge pixels get no dark fringe)."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = 0.0
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * 100.0 / width
                    y = (py + (sy + 0.5) / SAMPLES) * 100.0 / height
                    c = colour_at(shapes, x, y)
                    if c is None:
                        if background is None:
                            continue
                        c = background
                    else:
                        covered += 1
                    r, g, b = r + c[0], g + c[1], b + c[2]
            k = n if background is not None else max(covered, 1)
            row.append((round(r / k), round(g / k), round(b / k), covered / n))
        rows.append(row)
    return rows


def write_ico(path, rows):
    size = len(rows)
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):  # bottom-up
        bits = 0
        line = bytearray(mask_stride)
        for x, (r, g, b, cover) in enumerate(row):
            xor += bytes((b, g, r))
            if cover < 0.5:
                line[x // 8] |= 0x80 >> (x % 8)
        xor += bytes((-len(row) * 3) % 4)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


def palette_256():
    """A 6 x 6 x 6 colour cube and 40 greys, the face colour among them."""
    colours = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [FACE] + [(v, v, v) for v in range(6, 256, 6) if v % 51 and (v, v, v) != FACE]
    colours += greys[: 256 - len(colours)]
    while len(colours) < 256:
        colours.append((0, 0, 0))
    return colours


def nearest(palette, colour, cache):
    if colour not in cache:
        cache[colour] = min(range(len(palette)),
                            key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))
    return cache[colour]


def write_bmp8(path, rows):
    height, width = len(rows), len(rows[0])
    palette = palette_256()
    cache = {}
    stride = (width + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytes(nearest(palette, (r, g, b), cache) for r, g, b, _ in row)
        pixels += line + bytes(stride - width)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + table + pixels)


def write_png(path, rows):
    """An 8-bit RGBA PNG; each pixel's alpha is its coverage."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        for r, g, b, cover in row:
            alpha = round(cover * 255)
            raw += bytes((r, g, b, alpha) if alpha else (0, 0, 0, 0))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def svg_shape(shape, shrink, colour):
    """One shape as an SVG element, shrunk on every side as inside() shrinks it."""
    x0, y0, x1, y1 = shape["box"]
    x0, y0, x1, y1 = x0 + shrink, y0 + shrink, x1 - shrink, y1 - shrink
    if x1 <= x0 or y1 <= y0:
        return ""
    fill = "#%02x%02x%02x" % tuple(colour)
    kind = shape["kind"]
    if kind == "ellipse":
        return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (
            (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, fill)
    radius = max(shape["radius"] - shrink, 0.0) if kind == "roundrect" else 0.0
    if kind not in ("rect", "roundrect"):
        raise ValueError("unknown shape kind " + kind)
    corner = ' rx="%g"' % radius if radius else ""
    return '<rect x="%g" y="%g" width="%g" height="%g"%s fill="%s"/>' % (
        x0, y0, x1 - x0, y1 - y0, corner, fill)


def write_svg(path, shapes):
    """The shapes on the 100 x 100 canvas. An outline is the band inside the shape's edge, as
    in the bitmaps: the shape in its outline colour, then its inside in the fill colour."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 100 100">']
    for shape in shapes:
        width = shape.get("width", 0.0)
        if width:
            lines.append("  " + svg_shape(shape, 0.0, shape["outline"]))
            inner = svg_shape(shape, width, shape["fill"])
            if inner:
                lines.append("  " + inner)
        else:
            lines.append("  " + svg_shape(shape, 0.0, shape["fill"]))
    lines.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    args = sys.argv[1:]
    icons = bool(args) and args[0] == "--icons"
    if icons:
        args = args[1:]
    with open(os.path.join(HERE, "camcorder.json")) as f:
        shapes = json.load(f)["shapes"]
    if icons:
        out = args[0] if args else os.path.join(os.path.dirname(os.path.dirname(HERE)), "packaging", "icons")
        os.makedirs(out, exist_ok=True)
        for size in ICON_SIZES:
            write_png(os.path.join(out, "camdrop-%d.png" % size), render(shapes, size, size, None))
        write_svg(os.path.join(out, "camdrop.svg"), shapes)
        return
    out = args[0] if args else os.path.dirname(HERE)
    write_ico(os.path.join(out, "camcorder.ico"), render(shapes, 48, 48, None))
    write_bmp8(os.path.join(out, "camcorder.bmp"), render(shapes, 80, 78, FACE))


if __name__ == "__main__":
    main()
