#!/usr/bin/env python3
"""The least-squares network curve fit of a sampled wave, measured on the saved document: the
fitted curve (an open uniform cubic B-spline on its saved control points) is evaluated here and
every sample of the polyline must lie near it. Usage: lsfit_journey_check.py SAVED MAX_POINTS LIMIT"""
import math
import sys


def blocks(path):
    """The point lists of the saved polyline and network curve blocks, by block name."""
    lines = open(path, encoding="utf-8").read().split("\n")
    result = {}
    kind = None
    for i, line in enumerate(lines):
        if line.startswith("["):
            kind = line.strip()
        elif line.startswith("NumPoints=") and kind in ("[TPolyline]", "[TCNCurve]"):
            n = int(line.split("=")[1])
            result[kind] = [tuple(float(v) for v in l.split()[:3]) for l in lines[i + 1:i + 1 + n]]
    return result


def evaluate(points, t, order=4):
    n = len(points)
    inner = n - order
    knots = [0.0] * order + [(i + 1) / (inner + 1) for i in range(inner)] + [1.0] * order
    if t >= 1.0:
        return points[-1]
    s = order - 1
    while not knots[s] <= t < knots[s + 1]:
        s += 1
    d = [list(points[j + s - order + 1]) for j in range(order)]
    for r in range(1, order):
        for j in range(order - 1, r - 1, -1):
            i = j + s - order + 1
            a = (t - knots[i]) / (knots[i + order - r] - knots[i])
            d[j] = [(1 - a) * d[j - 1][c] + a * d[j][c] for c in range(3)]
    return d[order - 1]


def distance(sample, dense):
    best = math.inf
    for a, b in zip(dense, dense[1:]):
        v = [b[c] - a[c] for c in range(3)]
        w = [sample[c] - a[c] for c in range(3)]
        length2 = sum(x * x for x in v)
        t = max(0.0, min(1.0, sum(v[c] * w[c] for c in range(3)) / length2)) if length2 > 0 else 0.0
        best = min(best, math.dist(sample, [a[c] + t * v[c] for c in range(3)]))
    return best


def main():
    saved, max_points, limit = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    found = blocks(saved)
    samples, control = found.get("[TPolyline]"), found.get("[TCNCurve]")
    if not samples or not control:
        print("the saved document lacks the polyline or the fitted curve")
        return 1
    dense = [evaluate(control, i / 3000) for i in range(3001)]
    worst = max(distance(s, dense) for s in samples)
    print(f"{len(control)} control points, samples within {worst:.4f}")
    if not 10 < len(control) <= max_points:
        print(f"expected more than 10 and at most {max_points} control points")
        return 1
    if worst >= limit:
        print(f"a sample lies {worst:.4f} from the curve (limit {limit})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
