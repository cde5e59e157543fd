"""Reads a hull's drawing from a DXF file and integrates its displacement outside the program.

The drawing's faces are read here: 3DFACEs, polyface meshes and polygon meshes. A polygon mesh
whose surface was fitted (flag 4) holds the control frame first and the fitted surface after it:
only the fitted vertices (flag 8), in their own M x N order, are the surface. Reading the control
frame as the surface measures a different hull.

For a half hull whose breadth is single-valued over its profile, the half volume below the
waterplane is the integral of y over the faces projected on the centre plane (the divergence
theorem with the field (0, y, 0); the centre plane and the waterplane add nothing), and its X
moment that of x y. Faces are cut at the waterplane exactly; on a flat face y and x y are
integrated exactly by the triangle rules.
"""
import sys


def pairs(path):
    lines = open(path, encoding="latin-1").read().splitlines()
    return [(int(lines[i].strip()), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def entities(path):
    result, current = [], None
    for code, value in pairs(path):
        if code == 0:
            current = [value, {}]
            result.append(current)
        elif current is not None:
            current[1].setdefault(code, []).append(value)
    return result


def point(data):
    return tuple(float(data[c][0]) for c in (10, 20, 30))


def faces(path):
    """The drawing's faces as lists of corners, and the points of its lines."""
    items = entities(path)
    result, lines = [], []
    i = 0
    while i < len(items):
        kind, data = items[i]
        if kind == "3DFACE":
            corners = [tuple(float(data[c + k][0]) for c in (10, 20, 30)) for k in range(4)]
            if corners[3] == corners[2] or corners[3] == corners[0]:
                corners = corners[:3]
            result.append(corners)
        elif kind == "POLYLINE":
            flags = int(data.get(70, ["0"])[0])
            vertices, j = [], i + 1
            while j < len(items) and items[j][0] == "VERTEX":
                vertices.append(items[j][1])
                j += 1
            if flags & 16:
                if flags & 4:  # a fitted surface: its own vertices and densities
                    m, n = int(data[73][0]), int(data[74][0])
                    pts = [point(v) for v in vertices if int(v.get(70, ["0"])[0]) & 8]
                else:
                    m, n = int(data[71][0]), int(data[72][0])
                    pts = [point(v) for v in vertices]
                if len(pts) != m * n:
                    sys.exit(f"a mesh of {m} x {n} holds {len(pts)} surface vertices")
                for a in range(m - 1):
                    for b in range(n - 1):
                        result.append([pts[a * n + b], pts[a * n + b + 1], pts[(a + 1) * n + b + 1], pts[(a + 1) * n + b]])
            elif flags & 64:
                pts = [point(v) for v in vertices if 71 not in v]
                for v in vertices:
                    if 71 in v:
                        idx = [abs(int(v[c][0])) for c in (71, 72, 73, 74) if c in v and int(v[c][0]) != 0]
                        result.append([pts[k - 1] for k in idx])
            else:
                lines.extend(point(v) for v in vertices)
            i = j
            continue
        i += 1
    return result, lines


def clip_below(corners, level):
    """The part of a planar polygon at or below z = level, its corners in the polygon's order."""
    out = []
    for k, a in enumerate(corners):
        b = corners[(k + 1) % len(corners)]
        if a[2] <= level:
            out.append(a)
        if (a[2] <= level) != (b[2] <= level):
            t = (level - a[2]) / (b[2] - a[2])
            out.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), level))
    return out


def body(all_faces, draught):
    """The whole hull's volume below the waterplane and its X centre (0 when there is no volume)."""
    volume = moment = 0.0
    for corners in all_faces:
        wet = clip_below(corners, draught)
        for k in range(1, len(wet) - 1):
            a, b, c = wet[0], wet[k], wet[k + 1]
            area = abs(0.5 * ((b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2])))
            sy, sx = a[1] + b[1] + c[1], a[0] + b[0] + c[0]
            volume += area * sy / 3
            moment += area * (a[0] * a[1] + b[0] * b[1] + c[0] * c[1] + sx * sy) / 12
    return 2 * volume, (moment / volume if volume > 0 else 0.0)


def section_area(all_faces, x, draught):
    """The whole hull's transverse section area below the waterplane at X = x: every face cut by the
    plane gives a piece of the section's contour, and the half section is the integral of y dz
    over the pieces below the waterplane (a half hull whose breadth is single-valued in z). A
    plane through the faces' corners is not cut cleanly: ask just beside a section of the net."""
    area = 0.0
    for corners in all_faces:
        cut = []
        for k, a in enumerate(corners):
            b = corners[(k + 1) % len(corners)]
            if (a[0] - x) * (b[0] - x) < 0:
                t = (x - a[0]) / (b[0] - a[0])
                cut.append((a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])))
        if len(cut) != 2:
            continue
        (y1, z1), (y2, z2) = sorted(cut, key=lambda p: p[1])
        if z1 >= draught:
            continue
        if z2 > draught:
            y2, z2 = y1 + (draught - z1) / (z2 - z1) * (y2 - y1), draught
        area += 0.5 * (y1 + y2) * (z2 - z1)
    return 2 * area
