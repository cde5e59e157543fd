"""Points that lie on a document's geometry, computed here from the .geo text alone, so that a
peer reader's shapes can be measured against the document rather than against the program.

    geo_points.py DOCUMENT.geo OUT.txt

Blocks read: TPolyline (its vertices), TBSpline (its end points: the curves are clamped), TCircle
(twelve points round it), TArc (through its start, middle and end points: points along the arc
that runs from the start through the middle to the end) and TBSplineSurface of one span in each
direction (order equal to the point count: a Bezier patch, evaluated on a 7 x 7 grid). Each line
of OUT.txt is "x y z # where".
"""
import math
import re
import sys


def blocks(text):
    name, lines = None, []
    for raw in text.splitlines():
        line = raw.strip()
        m = re.fullmatch(r"\[(\w+)\]", line)
        if m:
            if name:
                yield name, lines
            name, lines = m.group(1), []
        elif name is not None:
            lines.append(line)
    if name:
        yield name, lines


def key(lines, name):
    for line in lines:
        if line.startswith(name + "="):
            return line[len(name) + 1:]
    return None


def vector(text):
    return [float(v) for v in text.strip("()").split(",")]


def numbers(lines):
    rows = []
    for line in lines:
        words = line.split()
        try:
            rows.append([float(w) for w in words])
        except ValueError:
            continue
    return rows


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [x / n for x in a]


def circumcentre(p, q, r):
    a, b = sub(q, p), sub(r, p)
    n = cross(a, b)
    # The centre is p + (|a|^2 (b x n) + |b|^2 (n x a)) / (2 |n|^2).
    c = [(dot(a, a) * cross(b, n)[i] + dot(b, b) * cross(n, a)[i]) / (2 * dot(n, n)) for i in range(3)]
    return [p[i] + c[i] for i in range(3)], unit(n)


def bernstein(n, i, t):
    return math.comb(n, i) * t ** i * (1 - t) ** (n - i)


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    out = []
    for kind, lines in blocks(text):
        name = key(lines, "Name") or kind
        if kind == "TPolyline":
            for row in numbers(lines):
                if len(row) == 3:
                    out.append((row, name + " vertex"))
        elif kind == "TBSpline":
            rows = [r for r in numbers(lines) if len(r) == 3]
            if rows:
                out.append((rows[0], name + " start"))
                out.append((rows[-1], name + " end"))
        elif kind == "TCircle":
            c, n, r = vector(key(lines, "Centre")), unit(vector(key(lines, "Normal"))), float(key(lines, "Radius"))
            helper = [1, 0, 0] if abs(n[0]) < 0.9 else [0, 1, 0]
            u = unit(cross(n, helper))
            v = cross(n, u)
            for k in range(12):
                a = 2 * math.pi * k / 12
                out.append(([c[i] + r * (math.cos(a) * u[i] + math.sin(a) * v[i]) for i in range(3)], name))
        elif kind == "TArc":
            s, m, e = (vector(key(lines, k)) for k in ("StartPoint", "MidPoint", "EndPoint"))
            c, n = circumcentre(s, m, e)
            r = math.sqrt(dot(sub(s, c), sub(s, c)))
            u = unit(sub(s, c))
            v = cross(n, u)
            # n = (m - s) x (e - s) turns the arc from s through m to e counter-clockwise about n.
            def angle(p):
                d = sub(p, c)
                return math.atan2(dot(d, v), dot(d, u)) % (2 * math.pi)
            sweep = angle(e) if angle(e) > 0 else 2 * math.pi
            for k in range(9):
                a = sweep * k / 8
                out.append(([c[i] + r * (math.cos(a) * u[i] + math.sin(a) * v[i]) for i in range(3)], name))
        elif kind == "TBSplineSurface":
            ou, ov = int(key(lines, "OrderU")), int(key(lines, "OrderV"))
            nu, nv = int(key(lines, "NumU")), int(key(lines, "NumV"))
            if ou != nu or ov != nv:
                continue
            pts = [r[:3] for r in numbers(lines) if len(r) >= 3][: nu * nv]
            for a in range(7):
                for b in range(7):
                    s, t = a / 6, b / 6
                    p = [0.0, 0.0, 0.0]
                    for i in range(nu):
                        for j in range(nv):
                            w = bernstein(nu - 1, i, s) * bernstein(nv - 1, j, t)
                            for k in range(3):
                                p[k] += w * pts[i * nv + j][k]
                    out.append((p, name))
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        for p, where in out:
            f.write("%.12g %.12g %.12g # %s\n" % (p[0], p[1], p[2], where))
    print(len(out), "points")


main()
