#!/usr/bin/env python3
"""Measures a document read back from a SAT file that the program wrote against the document it
was written from. Both are the program's .geo text files, parsed here on their own:

- every polyline comes back through the same points;
- every B-spline curve comes back with the same order and control points, and with the clamped
  uniform knot vector its source stands for (compared on [0, 1]);
- every B-spline surface of a higher order than 2 comes back with the same orders, the same net
  (u then v) and clamped uniform knots;
- every cell of a mesh, and of a bilinear surface's net, comes back as a bilinear patch through the
  cell's four corners (in the order of its loop, either way round);
- circles and arcs come back as curve pieces whose ends lie on them, joined end to end.

usage: acis_export_check.py source.geo reloaded.geo
"""
import math
import re
import sys

TOL = 1e-6


def blocks(path):
    result = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\r\n")
            m = re.match(r"^\[(\w+)\]$", line)
            if m:
                result.append((m.group(1), []))
            elif result:
                result[-1][1].append(line)
    return result


def numbers(line):
    try:
        return [float(w) for w in line.split()]
    except ValueError:
        return None


def field(lines, key):
    for line in lines:
        if line.startswith(key + "="):
            return line[len(key) + 1:]
    return None


def vec(text):
    return [float(v) for v in text.strip("()").split(",")]


def points(lines):
    return [numbers(l)[:3] for l in lines if numbers(l) and len(numbers(l)) >= 3]


def surfaces(lines):
    """The nets of one surface block or of each surface of a list block: (attributes, nu, nv, net)."""
    result = []
    attrs = {}
    i = 0
    while i < len(lines):
        line = lines[i]
        if "=" in line:
            k, v = line.split("=", 1)
            attrs[k] = v
            if k == "NumV":
                nu, nv = int(attrs["NumU"]), int(attrs["NumV"])
                rows = [numbers(l)[:3] for l in lines[i + 1:i + 1 + nu * nv]]
                # One row per point, the u index outer.
                net = [[rows[a * nv + b] for b in range(nv)] for a in range(nu)]
                result.append((dict(attrs), nu, nv, net))
                attrs = {}
                i += nu * nv
        i += 1
    return result


def close(a, b, tol=TOL):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def clamped(n, k):
    inner = [i / (n - k + 1) for i in range(1, n - k + 1)]
    return [0.0] * k + inner + [1.0] * k


def normalised(knots):
    lo, hi = knots[0], knots[-1]
    return [(v - lo) / (hi - lo) for v in knots]


def knot_list(text):
    return [float(v) for v in text.strip("[]").split()]


def same_cycle(a, b):
    for shift in range(4):
        for sign in (1, -1):
            if all(close(a[i], b[(shift + sign * i) % 4]) for i in range(4)):
                return True
    return False


def corners(net):
    nu, nv = len(net), len(net[0])
    return [net[0][0], net[nu - 1][0], net[nu - 1][nv - 1], net[0][nv - 1]]


def main(source_path, reloaded_path):
    source = blocks(source_path)
    reloaded = blocks(reloaded_path)
    failures = []

    back_polylines = [points(l) for c, l in reloaded if c == "TPolyline"]
    back_splines = [(int(field(l, "Order")), knot_list(field(l, "Knot")), points(l))
                    for c, l in reloaded if c == "TBSpline"]
    back_surfaces = []
    for c, l in reloaded:
        if c in ("TBSplineSurface", "TBSplineSurfaceList"):
            back_surfaces.extend(surfaces(l))
    used_splines = set()
    checked = 0

    for cls, lines in source:
        name = field(lines, "Name")
        if cls == "TPolyline":
            p = points(lines)
            if not any(len(q) == len(p) and all(close(a, b) for a, b in zip(p, q)) for q in back_polylines):
                failures.append("polyline %s does not come back through its points %s" % (name, p))
            checked += 1
        elif cls == "TBSpline":
            k = int(field(lines, "Order"))
            p = points(lines)
            found = False
            for i, (order, knots, q) in enumerate(back_splines):
                if order == k and len(q) == len(p) and all(close(a, b) for a, b in zip(p, q)):
                    found = True
                    used_splines.add(i)
                    if not close(normalised(knots), clamped(len(p), k)):
                        failures.append("B-spline %s comes back with knots %s" % (name, knots))
            if not found:
                failures.append("B-spline %s does not come back with its order and points" % name)
            checked += 1
        elif cls in ("TBSplineSurface", "TMesh"):
            for attrs, nu, nv, net in surfaces(lines):
                ou, ov = int(attrs.get("OrderU", 2)), int(attrs.get("OrderV", 2))
                if cls == "TBSplineSurface" and (ou > 2 or ov > 2):
                    match = [s for s in back_surfaces if s[1] == nu and s[2] == nv and
                             all(close(s[3][a][b], net[a][b]) for a in range(nu) for b in range(nv))]
                    if not match:
                        failures.append("surface %s does not come back with its net" % name)
                    for a, bu, bv, bnet in match:
                        if (int(a["OrderU"]), int(a["OrderV"])) != (ou, ov):
                            failures.append("surface %s comes back of order %s x %s" % (name, a["OrderU"], a["OrderV"]))
                        if not close(normalised(knot_list(a["KnotU"])), clamped(nu, ou)) or \
                                not close(normalised(knot_list(a["KnotV"])), clamped(nv, ov)):
                            failures.append("surface %s comes back with knots %s %s" % (name, a["KnotU"], a["KnotV"]))
                    checked += 1
                    continue
                # A control net written as cells: one bilinear patch each.
                for a in range(1, nu):
                    for b in range(1, nv):
                        cell = [net[a - 1][b - 1], net[a][b - 1], net[a][b], net[a - 1][b]]
                        if not any(s[1] == 2 and s[2] == 2 and same_cycle(corners(s[3]), cell) for s in back_surfaces):
                            failures.append("cell (%d, %d) of %s does not come back as a patch" % (a, b, name))
                        checked += 1
        elif cls in ("TCircle", "TArc"):
            if cls == "TCircle":
                centre, radius = vec(field(lines, "Centre")), float(field(lines, "Radius"))
                normal = vec(field(lines, "Normal"))
            else:
                p1, p2, p3 = (vec(field(lines, k)) for k in ("StartPoint", "MidPoint", "EndPoint"))
                centre, radius, normal = circle_through(p1, p2, p3)
            pieces = []
            for i, (order, knots, q) in enumerate(back_splines):
                if i in used_splines:
                    continue
                if all(on_circle(x, centre, radius, normal) for x in (q[0], q[-1])):
                    pieces.append(q)
                    used_splines.add(i)
            if not pieces:
                failures.append("%s %s comes back as no pieces on it" % (cls, name))
            elif not chained(pieces):
                failures.append("the pieces of %s %s do not join end to end" % (cls, name))
            checked += 1

    for f in failures:
        print("FAIL:", f)
    print("checked %d items of %s against %s" % (checked, source_path, reloaded_path))
    return 1 if failures or checked == 0 else 0


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def circle_through(p1, p2, p3):
    a, b = sub(p2, p1), sub(p3, p1)
    n = cross(a, b)
    nn = dot(n, n)
    t = [(dot(a, a) * cross(b, n)[i] + dot(b, b) * cross(n, a)[i]) / (2 * nn) for i in range(3)]
    centre = [p1[i] + t[i] for i in range(3)]
    return centre, math.sqrt(dot(t, t)), n


def on_circle(p, centre, radius, normal):
    d = sub(p, centre)
    n = math.sqrt(dot(normal, normal))
    return abs(math.sqrt(dot(d, d)) - radius) < 1e-5 and abs(dot(d, normal) / n) < 1e-5


def chained(pieces):
    ends = [(p[0], p[-1]) for p in pieces]
    for i, (s, e) in enumerate(ends):
        if len(ends) > 1 and not any(j != i and (close(e, s2) or close(e, e2) or close(s, e2) or close(s, s2))
                                     for j, (s2, e2) in enumerate(ends)):
            return False
    return True


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
