#!/usr/bin/python3
"""Draws the program's icons and bitmaps into res/ (standard library only).

Run it after changing a picture and commit the .ico/.bmp files it writes, so the build
never needs Python:  /usr/bin/python3 res/draw.py
"""
import math
import os
import struct

SS = 4  # samples per pixel along each axis (anti-aliasing)
HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- raster with coverage
class Canvas:
    """RGBA picture; shapes are painted through a supersampled coverage mask."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(bg) for _ in range(w * h)]

    def paint(self, prims, color, alpha=1.0):
        """Paints the union of the primitives in one colour (r, g, b)."""
        boxes = [p.bbox() for p in prims]
        x0 = max(0, int(math.floor(min(b[0] for b in boxes))))
        y0 = max(0, int(math.floor(min(b[1] for b in boxes))))
        x1 = min(self.w, int(math.ceil(max(b[2] for b in boxes))))
        y1 = min(self.h, int(math.ceil(max(b[3] for b in boxes))))
        if x0 >= x1 or y0 >= y1:
            return
        mw, mh = (x1 - x0) * SS, (y1 - y0) * SS
        mask = bytearray(mw * mh)
        for p, b in zip(prims, boxes):
            sx0 = max(0, int((b[0] - x0) * SS))
            sy0 = max(0, int((b[1] - y0) * SS))
            sx1 = min(mw, int(math.ceil((b[2] - x0) * SS)) + 1)
            sy1 = min(mh, int(math.ceil((b[3] - y0) * SS)) + 1)
            for sy in range(sy0, sy1):
                y = y0 + (sy + 0.5) / SS
                row = sy * mw
                for sx in range(sx0, sx1):
                    if not mask[row + sx] and p.inside(x0 + (sx + 0.5) / SS, y):
                        mask[row + sx] = 1
        for py in range(y0, y1):
            for px in range(x0, x1):
                n = 0
                for sy in range(SS):
                    row = ((py - y0) * SS + sy) * mw + (px - x0) * SS
                    n += sum(mask[row:row + SS])
                if n:
                    self._blend(px, py, color, alpha * n / (SS * SS))

    def gradient(self, top, bottom, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
            for x in range(x0, x1):
                self.px[y * self.w + x] = c + [255]

    def _blend(self, x, y, color, a):
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            d[i] = round((color[i] * a + d[i] * da * (1 - a)) / oa)
        d[3] = round(oa * 255)


# ---------------------------------------------------------------- primitives
class Circle:
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def bbox(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)

    def inside(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r ** 2


class Capsule:
    """A stroke of width 2r from p to q with round ends."""

    def __init__(self, p, q, r):
        self.p, self.q, self.r = p, q, r

    def bbox(self):
        (ax, ay), (bx, by), r = self.p, self.q, self.r
        return (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)

    def inside(self, x, y):
        (ax, ay), (bx, by) = self.p, self.q
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= self.r ** 2


class Polygon:
    def __init__(self, pts):
        self.pts = pts

    def bbox(self):
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        return (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        c = False
        pts = self.pts
        j = len(pts) - 1
        for i in range(len(pts)):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c


class RoundRect:
    def __init__(self, x0, y0, x1, y1, r):
        self.b, self.r = (x0, y0, x1, y1), r

    def bbox(self):
        return self.b

    def inside(self, x, y):
        x0, y0, x1, y1 = self.b
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        r = self.r
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polyline(pts, r):
    return [Capsule(pts[i], pts[i + 1], r) for i in range(len(pts) - 1)]


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points of an elliptic arc, angles in degrees counter-clockwise, y pointing down."""
    steps = steps or max(6, int(abs(a1 - a0) / 8))
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


# ---------------------------------------------------------------- a small stroke font
# Glyphs in em units: baseline y = 0, cap height 1, x-height 0.68, y up. Each glyph is
# (advance, strokes); a stroke is a polyline ("L", points) or an arc ("A", cx, cy, rx, ry,
# a0, a1) in degrees counter-clockwise.
XH = 0.68
GLYPHS = {
    "A": (0.78, [("L", [(0.0, 0), (0.36, 1), (0.72, 0)]), ("L", [(0.14, 0.36), (0.58, 0.36)])]),
    "B": (0.70, [("L", [(0.3, 1), (0, 1), (0, 0), (0.32, 0)]), ("L", [(0, 0.53), (0.3, 0.53)]),
                 ("A", 0.3, 0.765, 0.29, 0.235, 90, -90), ("A", 0.32, 0.265, 0.32, 0.265, 90, -90)]),
    "C": (0.74, [("A", 0.38, 0.5, 0.38, 0.5, 45, 315)]),
    "D": (0.76, [("L", [(0.28, 1), (0, 1), (0, 0), (0.28, 0)]),
                 ("A", 0.28, 0.5, 0.42, 0.5, 90, -90)]),
    "K": (0.72, [("L", [(0, 0), (0, 1)]), ("L", [(0.66, 1), (0.02, 0.36)]),
                 ("L", [(0.24, 0.56), (0.68, 0)])]),
    "O": (0.86, [("A", 0.4, 0.5, 0.4, 0.5, 0, 360)]),
    "P": (0.68, [("L", [(0, 0), (0, 1), (0.3, 1)]), ("L", [(0, 0.46), (0.3, 0.46)]),
                 ("A", 0.3, 0.73, 0.3, 0.27, 90, -90)]),
    "T": (0.70, [("L", [(0, 1), (0.66, 1)]), ("L", [(0.33, 1), (0.33, 0)])]),
    "U": (0.76, [("L", [(0, 1), (0, 0.34)]), ("A", 0.35, 0.34, 0.35, 0.34, 180, 360),
                 ("L", [(0.7, 0.34), (0.7, 1)])]),
    "X": (0.72, [("L", [(0, 1), (0.68, 0)]), ("L", [(0.68, 1), (0, 0)])]),
    "a": (0.62, [("A", 0.27, XH / 2, 0.27, XH / 2, 0, 360), ("L", [(0.54, XH), (0.54, 0)])]),
    "c": (0.56, [("A", 0.29, XH / 2, 0.29, XH / 2, 50, 310)]),
    "k": (0.56, [("L", [(0, 0), (0, 1.04)]), ("L", [(0.48, XH), (0.02, 0.24)]),
                 ("L", [(0.17, 0.38), (0.52, 0)])]),
    "p": (0.62, [("L", [(0, XH), (0, -0.32)]), ("A", 0.27, XH / 2, 0.27, XH / 2, 0, 360)]),
    " ": (0.36, []),
}


def text_prims(text, x, baseline, size, weight, spacing=0.14):
    """Strokes of a text whose cap height is `size` pixels; returns (prims, width)."""
    prims = []
    r = weight / 2
    pen = x + r
    for ch in text:
        adv, strokes = GLYPHS[ch]
        for s in strokes:
            if s[0] == "L":
                pts = s[1]
            else:
                _, cx, cy, rx, ry, a0, a1 = s
                # glyph space has y up, so the arc is mirrored against arc_points' y down
                pts = [(px, 2 * cy - py) for px, py in arc_points(cx, cy, rx, ry, a0, a1)]
            prims += polyline([(pen + px * size, baseline - py * size) for px, py in pts], r)
        pen += (adv + spacing) * size
    return prims, pen - x - spacing * size


def text_width(text, size, weight, spacing=0.14):
    return text_prims(text, 0, 0, size, weight, spacing)[1]


# ---------------------------------------------------------------- file writers
def write_bmp(path, c):
    """24-bit bottom-up BMP, alpha composited over the canvas' own colours."""
    row = (c.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        line = bytearray()
        for x in range(c.w):
            r, g, b, _ = c.px[y * c.w + x]
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


def ico_image(c):
    """One icon image: 32-bit BGRA bottom-up plus its AND mask (set where transparent)."""
    xor = bytearray()
    for y in range(c.h - 1, -1, -1):
        for x in range(c.w):
            r, g, b, a = c.px[y * c.w + x]
            xor += bytes((b, g, r, a))
    mrow = ((c.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(c.h - 1, -1, -1):
        bits = bytearray(mrow)
        for x in range(c.w):
            if c.px[y * c.w + x][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(path, canvases):
    images = [ico_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


# ---------------------------------------------------------------- the pictures
ICON_SIZES = (16, 32, 48)
GREEN, GREEN_RIM = (46, 170, 72), (24, 112, 44)
WHITE = (255, 255, 255)


def tick(s, r):
    return polyline([(0.27 * s, 0.52 * s), (0.44 * s, 0.69 * s), (0.74 * s, 0.33 * s)], r)


def icon_main(s):
    c = Canvas(s, s)
    c.paint([RoundRect(0.5, 0.5, s - 0.5, s - 0.5, s * 0.14)], (58, 58, 62))
    c.paint(tick(s, s * 0.07), WHITE)
    return c


def disc(s):
    c = Canvas(s, s)
    c.paint([Circle(s / 2, s / 2, s / 2 - 0.5)], GREEN_RIM)
    c.paint([Circle(s / 2, s / 2, s / 2 - 0.5 - max(1.0, s / 20))], GREEN)
    return c


def disc_tick(s):
    c = disc(s)
    c.paint(tick(s, s * 0.065), WHITE)
    return c


def disc_cross(s):
    c = disc(s)
    a, b, r = 0.32 * s, 0.68 * s, s * 0.065
    c.paint([Capsule((a, a), (b, b), r), Capsule((a, b), (b, a), r)], WHITE)
    return c


def arrow_arc(s, a0, a1, r, w):
    """A circular arc from a0 to a1 (degrees, counter-clockwise) with a head at a1."""
    cx = cy = s / 2
    pts = arc_points(cx, cy, r, r, a0, a1 - 14)
    prims = polyline(pts, w / 2)
    t = math.radians(a1)
    tip = (cx + r * math.cos(t), cy - r * math.sin(t))
    # the head points along the direction of travel (the tangent at a1)
    d = (-math.sin(t), -math.cos(t)) if a1 > a0 else (math.sin(t), math.cos(t))
    n = (math.cos(t), -math.sin(t))
    back = math.radians(a1 - 16)
    base = (cx + r * math.cos(back), cy - r * math.sin(back))
    hw = w * 1.35
    prims.append(Polygon([
        (tip[0] + d[0] * w * 0.6, tip[1] + d[1] * w * 0.6),
        (base[0] + n[0] * hw, base[1] + n[1] * hw),
        (base[0] - n[0] * hw, base[1] - n[1] * hw),
    ]))
    return prims


def icon_refresh(s):
    c = Canvas(s, s)
    r, w = s * 0.32, max(1.6, s * 0.11)
    blue = (36, 104, 204)
    c.paint(arrow_arc(s, 200, 350, r, w), blue)
    c.paint(arrow_arc(s, 20, 170, r, w), blue)
    return c


def bitmap_find():
    # on the button face colour of the text boxes' small buttons
    c = Canvas(16, 16, (240, 240, 240, 255))
    c.paint([Circle(6.5, 6.5, 5.0)], (40, 40, 40))
    c.paint([Circle(6.5, 6.5, 3.6)], (214, 234, 250))
    c.paint([Circle(5.6, 5.4, 1.2)], WHITE)
    c.paint([Capsule((10.0, 10.0), (14.2, 14.2), 1.5)], (40, 40, 40))
    return c


def drive(c, x0, y0, x1, y1):
    """An external disk drive: a rounded case with a front slot, a lamp and a cable."""
    c.paint(polyline([(x0 + 6, y1 - 2), (x0 + 2, y1 + 2), (x0 - 6, y1 + 3)], 1.2), (70, 70, 80))
    c.paint([RoundRect(x0, y0, x1, y1, 4)], (52, 58, 70))
    c.paint([RoundRect(x0 + 2, y0 + 2, x1 - 2, y0 + (y1 - y0) * 0.45, 2.5)], (96, 106, 124))
    c.paint([RoundRect(x0 + 5, y1 - 9, x1 - 12, y1 - 6, 1.2)], (24, 26, 32))
    c.paint([Circle(x1 - 6, y1 - 7.5, 2.0)], (70, 220, 90))


def bitmap_bckup():
    c = Canvas(130, 54)
    c.gradient((250, 252, 255), (214, 226, 242))
    # the window shows only the first 118 columns of this picture (its client area ends
    # there), so the drawing keeps clear of the right edge
    prims, _ = text_prims("BackUp", 4, 34, 16, 2.9, 0.13)
    c.paint(prims, (22, 58, 124))
    drive(c, 86, 15, 113, 41)
    return c


def bitmap_kdx():
    c = Canvas(306, 54)
    c.gradient((30, 70, 140), (12, 36, 86))
    c.paint([Capsule((0, 50.5), (306, 50.5), 1.0)], (96, 170, 240))
    prims, w = text_prims("KDX", 14, 42, 30, 6.0, 0.16)
    c.paint(prims, WHITE)
    sub, _ = text_prims("BACKUP PODATAKA", 14 + w + 16, 34, 11, 1.9, 0.2)
    c.paint(sub, (190, 214, 245))
    return c


def main():
    write_ico(os.path.join(HERE, "icon_1.ico"), [icon_main(s) for s in ICON_SIZES])
    write_ico(os.path.join(HERE, "slika1.ico"), [disc(s) for s in ICON_SIZES])
    write_ico(os.path.join(HERE, "slika2.ico"), [disc_tick(s) for s in ICON_SIZES])
    write_ico(os.path.join(HERE, "slika3.ico"), [disc_cross(s) for s in ICON_SIZES])
    write_ico(os.path.join(HERE, "slref.ico"), [icon_refresh(s) for s in ICON_SIZES])
    write_bmp(os.path.join(HERE, "find.bmp"), bitmap_find())
    write_bmp(os.path.join(HERE, "bckup.bmp"), bitmap_bckup())
    write_bmp(os.path.join(HERE, "kdx.bmp"), bitmap_kdx())


if __name__ == "__main__":
    main()
