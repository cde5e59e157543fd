"""Measures a Crossnet ship's variation from two drawings of its hull, written before and after:
the displacement and the LCB are integrated here over the drawing's faces (not over the
program's sections), and the varied hull must hold the requested ratio of displacements and
shift of LCB.

For a half hull whose breadth is single-valued over its profile, the half volume below the
waterplane is the integral of y over the faces projected on the centre plane (the divergence
theorem with the field (0, y, 0); the centre plane and the waterplane add nothing), and its X
moment that of x y. Faces are cut at the waterplane exactly; on a flat face y and x y are
integrated exactly by the triangle rules.

    crossnet_variation_journey_check.py ORIGINAL.dxf VARIED.dxf DRAUGHT RATIO LCB_SHIFT

A LCB_SHIFT of "-" leaves the LCB free (a change of the displacement alone).
"""
import sys


def pairs(path):
    lines = open(path, encoding="latin-1").read().splitlines()
    return [(int(lines[i].strip()), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def faces(path):
    """The faces of the drawing: its 3DFACEs and the faces of its polygon and polyface meshes."""
    items = pairs(path)
    entities, current = [], None
    for code, value in items:
        if code == 0:
            current = [value, {}]
            entities.append(current)
        elif current is not None:
            current[1].setdefault(code, []).append(value)
    result = []
    i = 0
    while i < len(entities):
        kind, data = entities[i]
        if kind == "3DFACE":
            corners = [tuple(float(data[c + k][0]) for c in (10, 20, 30)) for k in range(4)]
            if corners[3] == corners[2] or corners[3] == corners[0]:
                corners = corners[:3]
            result.append(corners)
        elif kind == "POLYLINE":
            flags = int(data.get(70, ["0"])[0])
            vertices, j = [], i + 1
            while j < len(entities) and entities[j][0] == "VERTEX":
                vertices.append(entities[j][1])
                j += 1
            if flags & 16:  # an M x N polygon mesh
                m, n = int(data[71][0]), int(data[72][0])
                pts = [tuple(float(v[c][0]) for c in (10, 20, 30)) for v in vertices]
                for a in range(m - 1):
                    for b in range(n - 1):
                        result.append([pts[a * n + b], pts[a * n + b + 1], pts[(a + 1) * n + b + 1], pts[(a + 1) * n + b]])
            elif flags & 64:  # a polyface mesh
                pts = [tuple(float(v[c][0]) for c in (10, 20, 30)) for v in vertices if 71 not in v]
                for v in vertices:
                    if 71 in v:
                        idx = [abs(int(v[c][0])) for c in (71, 72, 73, 74) if c in v and int(v[c][0]) != 0]
                        result.append([pts[k - 1] for k in idx])
            i = j
            continue
        i += 1
    return result


def body(path, draught):
    volume = moment = 0.0
    for corners in faces(path):
        wet = []
        for k, a in enumerate(corners):
            b = corners[(k + 1) % len(corners)]
            if a[2] <= draught:
                wet.append(a)
            if (a[2] <= draught) != (b[2] <= draught):
                t = (draught - a[2]) / (b[2] - a[2])
                wet.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), draught))
        for k in range(1, len(wet) - 1):
            a, b, c = wet[0], wet[k], wet[k + 1]
            area = abs(0.5 * ((b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2])))
            sy, sx = a[1] + b[1] + c[1], a[0] + b[0] + c[0]
            volume += area * sy / 3
            moment += area * (a[0] * a[1] + b[0] * b[1] + c[0] * c[1] + sx * sy) / 12
    if volume <= 0:
        sys.exit(f"{path} holds no hull below the waterplane")
    return 2 * volume, moment / volume


def main():
    draught, ratio = float(sys.argv[3]), float(sys.argv[4])
    shift = None if sys.argv[5] == "-" else float(sys.argv[5])
    v0, x0 = body(sys.argv[1], draught)
    v1, x1 = body(sys.argv[2], draught)
    print(f"volume {v0:.3f} -> {v1:.3f} (ratio {v1 / v0:.5f}), LCB {x0:.4f} -> {x1:.4f} (shift {x1 - x0:.4f})")
    failures = []
    if abs(v1 / v0 - ratio) > 0.004:
        failures.append(f"the volume changed by the ratio {v1 / v0:.5f}, not {ratio}")
    if shift is not None and abs(x1 - x0 - shift) > 0.1:
        failures.append(f"the LCB moved by {x1 - x0:.4f}, not {shift}")
    if failures:
        sys.exit("\n".join(failures))
    print("the varied hull holds the requested displacement and LCB")


if __name__ == "__main__":
    main()
