"""Measures a document saved after an ACIS SAT import against the SAT file itself: the B-spline
surfaces and curves are evaluated here from the file's own knots and control points (with the end
knots completed as the format stores them one short) and compared, at a grid of parameters, with
the same objects evaluated from the saved document's blocks; straight edges are followed from
their vertices' points, and the straight pieces of a body are chained end to end here.

    acis_journey_check.py MODEL.sat SAVED.geo
"""
import math
import re
import sys


def records(text):
    """Every record of a version-7 file: (type, words), the record number and header words dropped."""
    lines = text.splitlines()[3:]
    result, buffer = [], ""
    for line in lines:
        buffer = (buffer + " " + line.strip()).strip()
        if "#" in line:
            words = buffer.split()
            if words[0].startswith("-"):
                words = words[1:]
            result.append((words[0], words))
            buffer = ""
    return result


def pointer(word):
    n = int(word.lstrip("$"))
    return None if n < 0 else n


def knots(words, at, count):
    values = []
    for k in range(count):
        values += [float(words[at + 2 * k])] * int(words[at + 2 * k + 1])
    return [values[0]] + values + [values[-1]], at + 2 * count


def basis(k, i, p, t):
    if p == 0:
        last = t == k[-1] and k[i] < k[i + 1] == k[-1]
        return 1.0 if k[i] <= t < k[i + 1] or last else 0.0
    r = 0.0
    if k[i + p] > k[i]:
        r += (t - k[i]) / (k[i + p] - k[i]) * basis(k, i, p - 1, t)
    if k[i + p + 1] > k[i + 1]:
        r += (k[i + p + 1] - t) / (k[i + p + 1] - k[i + 1]) * basis(k, i + 1, p - 1, t)
    return r


def curve_point(k, p, points, t):
    return tuple(sum(basis(k, i, p, t) * points[i][c] for i in range(len(points))) for c in range(3))


def rational_curve_point(k, p, points, weights, t):
    b = [basis(k, i, p, t) * weights[i] for i in range(len(points))]
    return tuple(sum(b[i] * points[i][c] for i in range(len(points))) / sum(b) for c in range(3))


def surface_point(ku, pu, kv, pv, net, u, v):
    """net[i][j]: u index i, v index j."""
    r = [0.0, 0.0, 0.0]
    for i in range(len(net)):
        bu = basis(ku, i, pu, u)
        if bu == 0:
            continue
        for j in range(len(net[0])):
            b = bu * basis(kv, j, pv, v)
            for c in range(3):
                r[c] += b * net[i][j][c]
    return tuple(r)


def sat_geometry(text):
    recs = records(text)
    surfaces, splines, straights = [], [], []
    for kind, words in recs:
        if kind == "spline-surface":
            w = words[words.index("{") + 1:]
            assert w[0] == "exactsur" and w[1] == "full" and w[2] == "nubs"
            pu, pv = int(w[3]), int(w[4])
            mu, mv = int(w[9]), int(w[10])
            ku, at = knots(w, 11, mu)
            kv, at = knots(w, at, mv)
            nu, nv = len(ku) - pu - 1, len(kv) - pv - 1
            flat = [float(x) for x in w[at:at + 3 * nu * nv]]
            net = [[tuple(flat[3 * (j * nu + i):3 * (j * nu + i) + 3]) for j in range(nv)] for i in range(nu)]
            surfaces.append((ku, pu, kv, pv, net))
        elif kind == "intcurve-curve":
            w = words[words.index("{") + 1:]
            assert w[0] == "exactcur" and w[1] == "full"
            rational = w[2] == "nurbs"
            p, m = int(w[3]), int(w[5])
            k, at = knots(w, 6, m)
            n = len(k) - p - 1
            step = 4 if rational else 3
            points = [tuple(float(x) for x in w[at + step * i:at + step * i + 3]) for i in range(n)]
            weights = [float(w[at + step * i + 3]) if rational else 1.0 for i in range(n)]
            splines.append((k, p, points, weights))
        elif kind == "edge":
            curve = pointer(words[9])
            if recs[curve][0] == "straight-curve":
                ends = []
                for vertex in (pointer(words[4]), pointer(words[6])):
                    point = recs[pointer(recs[vertex][1][5])][1]
                    ends.append(tuple(float(x) for x in point[4:7]))
                straights.append(ends)
    return surfaces, splines, straights


def geo_blocks(text):
    blocks = []
    for chunk in re.split(r"\n(?=\[)", text):
        lines = [l for l in chunk.splitlines() if l.strip()]
        if lines and lines[0].startswith("["):
            blocks.append((lines[0], lines[1:]))
    return blocks


def field(lines, key):
    for l in lines:
        if l.startswith(key + "="):
            return l[len(key) + 1:]
    raise AssertionError("no " + key)


def numbers(line):
    return [float(x) for x in line.strip("[]").split()]


def geo_surfaces(lines):
    """Each surface of a block: its knots, orders and net (rows I outer, as written)."""
    result, at = [], 0
    while True:
        starts = [i for i in range(at, len(lines)) if lines[i].startswith("KnotU=")]
        if not starts:
            return result
        s = lines[starts[0]:]
        ku, kv = numbers(field(s, "KnotU")), numbers(field(s, "KnotV"))
        ou, ov = int(field(s, "OrderU")), int(field(s, "OrderV"))
        nu, nv = int(field(s, "NumU")), int(field(s, "NumV"))
        first = next(i for i, l in enumerate(s) if l.startswith("NumV=")) + 1
        rows = [[float(x) for x in l.split()][:3] for l in s[first:first + nu * nv]]
        net = [[tuple(rows[i * nv + j]) for j in range(nv)] for i in range(nu)]
        result.append((ku, ou - 1, kv, ov - 1, net))
        at = starts[0] + first + nu * nv


def polyline_points(lines):
    n = int(field(lines, "NumPoints"))
    first = next(i for i, l in enumerate(lines) if l.startswith("NumPoints=")) + 1
    return [tuple(float(x) for x in l.split()[:3]) for l in lines[first:first + n]]


def close(a, b, tol=1e-5):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def chained(pieces):
    """The straight pieces joined end to end here (each end met at most twice)."""
    chain = list(pieces[0])
    rest = [list(p) for p in pieces[1:]]
    while rest:
        for p in rest:
            for q in (p, p[::-1]):
                if close(chain[-1], q[0]):
                    chain += q[1:]
                    break
                if close(chain[0], q[-1]):
                    chain = q[:-1] + chain
                    break
            else:
                continue
            rest.remove(p)
            break
        else:
            raise AssertionError("pieces do not join")
    return chain


def main():
    sat, geo = open(sys.argv[1]).read(), open(sys.argv[2]).read()
    surfaces, splines, straights = sat_geometry(sat)
    blocks = geo_blocks(geo)
    kinds = [b[0] for b in blocks]
    assert kinds == ["[TPolyline]", "[TBSplineSurfaceList]", "[TBSpline]", "[TPolyline]", "[TPolyline]"], kinds
    assert field(blocks[0][1], "Name") == "Existing", "the document's own entity comes first, kept"
    # Surfaces: the same points at a grid of parameters.
    saved = geo_surfaces(blocks[1][1])
    assert len(saved) == len(surfaces) == 2
    for (ku, pu, kv, pv, net), (gku, gpu, gkv, gpv, gnet) in zip(surfaces, saved):
        for a in range(7):
            for b in range(5):
                u = ku[0] + (ku[-1] - ku[0]) * a / 6
                v = kv[0] + (kv[-1] - kv[0]) * b / 4
                want = surface_point(ku, pu, kv, pv, net, u, v)
                got = surface_point(gku, gpu, gkv, gpv, gnet, u, v)
                assert close(want, got), (u, v, want, got)
    # The rational arc: replaced by a non-rational B-spline that stays on the exact rational form
    # (its weights applied, not dropped): the arc of radius 2 it is.
    k, p, points, weights = splines[0]
    lines = blocks[2][1]
    gk, gp = numbers(field(lines, "Knot")), int(field(lines, "Order")) - 1
    gpoints = polyline_points(lines)
    for s in range(11):
        t = k[0] + (k[-1] - k[0]) * s / 10
        assert close(rational_curve_point(k, p, points, weights, t), curve_point(gk, gp, gpoints, t)), t
        on = curve_point(gk, gp, gpoints, t)
        assert abs(math.hypot(on[0], on[1]) - 2) < 1e-5, (t, on, "the weights were not applied")
    # The straight edge of the second body, and the three sides of the third chained into one line.
    assert all(close(a, b) for a, b in zip(polyline_points(blocks[3][1]), straights[0]))
    want = chained(straights[1:])
    got = polyline_points(blocks[4][1])
    assert len(got) == len(want) == 4, (got, want)
    assert all(close(a, b) for a, b in zip(got, want)) or all(close(a, b) for a, b in zip(got, want[::-1])), (got, want)
    print("ACIS import measured: %d surfaces, %d spline curves, %d straight pieces" % (len(surfaces), len(splines),
                                                                                       len(straights)))


if __name__ == "__main__":
    main()
