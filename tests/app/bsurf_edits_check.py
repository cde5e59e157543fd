"""Checks the points a macro printed while it edited a bicubic B-spline surface.

The document holds one 6 x 5 bicubic net with open knots. The macro prints the surface at five
parameter pairs (fractions of the ranges), raises point (2, 1) to Z = 2, removes the U row 4,
moves the net by (1, 0, -0.5), printing the same five points after each edit, and saves. Every
printed point must be the surface of the net as it stood then, evaluated here by the Cox-de Boor
recursion on clamped uniform knots; the saved net must be the last one.

    bsurf_edits_check.py DOCUMENT.geo OUTPUT.expected SAVED.geo
"""
import re
import sys

TOLERANCE = 1e-6  # the output's digits


def read_net(path):
    lines = open(path).read().splitlines()
    nu = int(next(l for l in lines if l.startswith("NumU="))[5:])
    nv = int(next(l for l in lines if l.startswith("NumV="))[5:])
    start = next(i for i, l in enumerate(lines) if l.startswith("NumV=")) + 1
    rows = [[float(w) for w in l.split()[:3]] for l in lines[start:start + nu * nv]]
    return [[rows[i * nv + j] for j in range(nv)] for i in range(nu)]


def knots(count, degree):
    spans = count - degree
    return [0.0] * (degree + 1) + [k / spans for k in range(1, spans)] + [1.0] * (degree + 1)


def basis(k, degree, t, kv):
    if degree == 0:
        if kv[k] <= t < kv[k + 1]:
            return 1.0
        # the end of the range belongs to the last non-empty span
        return 1.0 if t == kv[-1] and kv[k] < kv[k + 1] == kv[-1] else 0.0
    value = 0.0
    if kv[k + degree] > kv[k]:
        value += (t - kv[k]) / (kv[k + degree] - kv[k]) * basis(k, degree - 1, t, kv)
    if kv[k + degree + 1] > kv[k + 1]:
        value += (kv[k + degree + 1] - t) / (kv[k + degree + 1] - kv[k + 1]) * basis(k + 1, degree - 1, t, kv)
    return value


def surface(net, fu, fv):
    nu, nv = len(net), len(net[0])
    ku, kv = knots(nu, 3), knots(nv, 3)
    bu = [basis(i, 3, fu, ku) for i in range(nu)]
    bv = [basis(j, 3, fv, kv) for j in range(nv)]
    return [sum(bu[i] * bv[j] * net[i][j][c] for i in range(nu) for j in range(nv)) for c in range(3)]


def main():
    document, output, saved = sys.argv[1:4]
    net = read_net(document)
    nets = [[[p[:] for p in row] for row in net]]
    net[2][1][2] = 2.0
    nets.append([[p[:] for p in row] for row in net])
    del net[4]
    nets.append([[p[:] for p in row] for row in net])
    net = [[[p[0] + 1, p[1], p[2] - 0.5] for p in row] for row in net]
    nets.append(net)
    numbers = r"(-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)"
    printed = [[float(x) for x in m] for m in re.findall(r"^\[%s,%s,%s\]$" % (numbers, numbers, numbers), open(output).read(), re.M)]
    failures = []
    if len(printed) != 20:
        failures.append("%d points printed, 20 expected" % len(printed))
    for n, point in enumerate(printed[:20]):
        a = n % 5
        want = surface(nets[n // 5], a / 4, (4 - a) / 5)
        if max(abs(x - y) for x, y in zip(point, want)) > TOLERANCE:
            failures.append("point %d after %d edits: printed %s, the net gives %s" % (a, n // 5, point, want))
    # Two points after an edit that changed them must differ from before: the edits show.
    for stage in range(1, 4):
        if printed[5 * stage:5 * stage + 5] == printed[5 * stage - 5:5 * stage]:
            failures.append("edit %d changed no printed point" % stage)
    got = read_net(saved)
    if len(got) != len(net) or any(abs(g - w) > 5e-7 for gr, wr in zip(got, net) for gp, wp in zip(gr, wr) for g, w in zip(gp, wp)):
        failures.append("the saved net is not the edited one")
    for f in failures:
        print(f)
    print("bsurf edits: %d points checked, %s" % (len(printed), "FAILED" if failures else "all agree"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
