"""Measures a document saved after a DXF import against the drawing itself: the coordinates each
entity must have are computed here from the DXF text (lines, closed lightweight polylines at
their elevation, arcs from their angles, 3D polylines, blocks scaled then moved by their
insertions), without the program, and compared with the saved document's blocks.

    dxf_journey_check.py DRAWING.dxf SAVED.geo
"""
import math
import re
import sys


def pairs(text):
    lines = text.splitlines()
    return [(int(lines[i].strip()), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def entities(items):
    """(kind, {code: [values]}) for every code-0 item, with the section and block it stands in."""
    result, section, block = [], None, None
    current = None
    for code, value in items:
        if code == 0:
            if value == "SECTION":
                section = None
            current = (value, {}, section, block)
            result.append(current)
            if value == "ENDBLK":
                block = None
            continue
        if current is None:
            continue
        if current[0] == "SECTION" and code == 2:
            section = value
        if current[0] == "BLOCK" and code == 2:
            block = value
        current[1].setdefault(code, []).append(value)
        result[-1] = (current[0], current[1], section, block if current[0] != "BLOCK" else None)
    return result


def num(groups, code, default=0.0, index=0):
    values = groups.get(code)
    return float(values[index]) if values and len(values) > index else default


def expected(drawing):
    items = entities(pairs(drawing))
    blocks = {}
    for kind, groups, section, block in items:
        if section == "BLOCKS" and block:
            blocks.setdefault(block, []).append((kind, groups))
    want = []

    def line(groups, move=lambda p: p):
        return ("polyline", [move((num(groups, 10), num(groups, 20), num(groups, 30))),
                             move((num(groups, 11), num(groups, 21), num(groups, 31)))])

    i = 0
    while i < len(items):
        kind, groups, section, block = items[i]
        i += 1
        if section != "ENTITIES":
            continue
        if kind == "LINE":
            want.append(line(groups))
        elif kind == "LWPOLYLINE":
            z = num(groups, 38)
            pts = [(float(x), float(y), z) for x, y in zip(groups[10], groups[20])]
            if int(num(groups, 70)) & 1:
                pts.append(pts[0])
            want.append(("polyline", pts))
        elif kind == "ARC":
            c, r = (num(groups, 10), num(groups, 20), num(groups, 30)), num(groups, 40)
            a0, a1 = num(groups, 50), num(groups, 51)
            while a1 < a0:
                a1 += 360
            at = lambda a: (c[0] + r * math.cos(math.radians(a)), c[1] + r * math.sin(math.radians(a)), c[2])
            want.append(("arc", [at(a0), at((a0 + a1) / 2), at(a1)]))
        elif kind == "POLYLINE":
            pts = []
            while items[i][0] == "VERTEX":
                g = items[i][1]
                pts.append((num(g, 10), num(g, 20), num(g, 30)))
                i += 1
            want.append(("polyline", pts))
        elif kind == "INSERT":
            name = groups[2][0]
            if name not in blocks:
                continue
            at = (num(groups, 10), num(groups, 20), num(groups, 30))
            scale = (num(groups, 41, 1), num(groups, 42, 1), num(groups, 43, 1))
            move = lambda p: tuple(p[k] * scale[k] + at[k] for k in range(3))
            members = []
            faces = []
            for bkind, bgroups in blocks[name]:
                if bkind == "LINE":
                    members.append(line(bgroups, move))
                elif bkind == "3DFACE":
                    corners = [move((num(bgroups, 10 + k), num(bgroups, 20 + k), num(bgroups, 30 + k))) for k in range(4)]
                    faces.extend(corners[:3] if corners[3] == corners[2] else corners)
            if faces:
                members.append(("faces", faces))
            want.append(("group", members))
    return want


def saved(text):
    """The saved document's entities as (kind, points); groups hold their members."""
    result, stack = [], []
    blocks = re.split(r"\n(?=\[)", text)
    for block in blocks:
        head = block.split("\n", 1)[0].strip()
        body = block.split("\n")[1:]
        target = stack[-1][1] if stack else result
        if head == "[TPolyline]":
            n = int(body[0].split("=")[1])
            target.append(("polyline", [tuple(map(float, l.split()[:3])) for l in body[1:1 + n]]))
        elif head in ("[TBSpline]", "[TPointCloud]"):
            at = next(k for k, l in enumerate(body) if l.startswith("NumPoints="))
            n = int(body[at].split("=")[1])
            kind = "bspline" if head == "[TBSpline]" else "points"
            target.append((kind, [tuple(map(float, l.split()[:3])) for l in body[at + 1:at + 1 + n]]))
        elif head == "[TMesh]":
            n = int(body[0].split("=")[1]) * int(body[1].split("=")[1])
            target.append(("mesh", [tuple(map(float, l.split()[:3])) for l in body[2:2 + n]]))
        elif head == "[TArc]":
            pts = [tuple(map(float, re.search(r"\((.*)\)", l).group(1).split(","))) for l in body[:3]]
            target.append(("arc", pts))
        elif head == "[TPolygonList]":
            pts = []
            for l in body[1:]:
                w = l.split()
                if not w or not w[0].isdigit():
                    continue
                v = list(map(float, w[1:]))
                pts.extend(tuple(v[k:k + 3]) for k in range(0, len(v), 3))
            target.append(("faces", pts))
        elif head == "[TClosedGroup]":
            group = ("group", [])
            target.append(group)
            stack.append(group)
        elif head == "[End Group]":
            stack.pop()
    return result


def same(a, b, where, failures):
    if a[0] != b[0]:
        failures.append("%s: %s instead of %s" % (where, b[0], a[0]))
        return
    if a[0] == "group":
        if len(a[1]) != len(b[1]):
            failures.append("%s: %d members instead of %d" % (where, len(b[1]), len(a[1])))
            return
        for k, (x, y) in enumerate(zip(a[1], b[1])):
            same(x, y, "%s member %d" % (where, k), failures)
        return
    if len(a[1]) != len(b[1]):
        failures.append("%s: %d points instead of %d" % (where, len(b[1]), len(a[1])))
        return
    tolerance = 1e-3 if a[0] == "faces" else 1e-6
    for k, (p, q) in enumerate(zip(a[1], b[1])):
        if max(abs(p[j] - q[j]) for j in range(3)) > tolerance:
            failures.append("%s point %d: %s instead of %s" % (where, k, q, p))


def main():
    want = expected(open(sys.argv[1], encoding="latin-1").read())
    have = saved(open(sys.argv[2], encoding="latin-1").read())
    # The document held one polyline before the import.
    have = have[1:]
    failures = []
    if len(want) != len(have):
        failures.append("%d entities imported instead of %d" % (len(have), len(want)))
    for k, (a, b) in enumerate(zip(want, have)):
        same(a, b, "entity %d" % k, failures)
    for f in failures:
        print(f)
    print("%d entities measured, %d failures" % (len(want), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
