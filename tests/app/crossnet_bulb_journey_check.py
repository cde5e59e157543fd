"""Measures the bulb of a Crossnet ship's stem before and after a bulb length change, from the
saved documents alone: the stem's B-spline is evaluated here from its control points (the
points the file holds) by its textbook definition, sampled densely, and the bulb length is the X
of the tip (the largest X forward of mid-length) less the X of the neck (the smallest X between
the tip and the stem's head). The change between the two files must be the requested one, and
the stem's points aft of the neck and below the forefoot must not have moved.

    crossnet_bulb_journey_check.py ORIGINAL.geo SAVED.geo CHANGE
"""
import math
import sys


def curves(path):
    """{name: [(x, y, z), ...]} of the network curves of a saved document."""
    result, lines = {}, open(path, encoding="latin-1").read().splitlines()
    i = 0
    while i < len(lines):
        if lines[i].strip() == "[TCNCurve]":
            name, count, i = None, None, i + 1
            while i < len(lines) and count is None:
                if lines[i].startswith("Name="):
                    name = lines[i][5:].strip()
                if lines[i].startswith("NumPoints="):
                    count = int(lines[i][10:])
                i += 1
            points = []
            for k in range(count):
                x, y, z = (float(v) for v in lines[i + k].split()[:3])
                points.append((x, y, z))
            result[name] = points
            i += count
        else:
            i += 1
    return result


def bspline(points, samples=40000):
    """Samples of the cubic B-spline whose control points the curve's free points are, over the
    clamped uniform knot vector (a network curve without vertices inside is one such span
    chain), by de Boor's recursion."""
    n, k = len(points), min(4, len(points))
    knots = [0.0] * k + [float(j) for j in range(1, n - k + 1)] + [float(n - k + 1)] * k
    top = knots[-1]
    out = []
    for s in range(samples + 1):
        t = top * s / samples
        span = min(max(j for j in range(k - 1, n) if knots[j] <= t), n - 1)
        d = [list(points[j]) for j in range(span - k + 1, span + 1)]
        for r in range(1, k):
            for j in range(k - 1, r - 1, -1):
                i = span - k + 1 + j
                den = knots[i + k - r] - knots[i]
                a = (t - knots[i]) / den if den else 0.0
                d[j] = [(1 - a) * d[j - 1][c] + a * d[j][c] for c in range(3)]
        out.append(tuple(d[k - 1]))
    return out


def bulb(doc):
    every = [p for pts in doc.values() for p in pts]
    xmid = (max(p[0] for p in every) + min(p[0] for p in every)) / 2
    stem = bspline(doc["Stem"])
    ahead = [p for p in stem if p[0] > xmid]
    tip_index = max(range(len(stem)), key=lambda i: stem[i][0] if stem[i][0] > xmid else -1e300)
    neck = min(stem[tip_index:], key=lambda p: p[0])
    tip = stem[tip_index]
    if not ahead or neck[0] >= tip[0]:
        sys.exit("no bulb found on the stem")
    return tip, neck


def main():
    original, saved = curves(sys.argv[1]), curves(sys.argv[2])
    change = float(sys.argv[3])
    tip0, neck0 = bulb(original)
    tip1, neck1 = bulb(saved)
    length0, length1 = tip0[0] - neck0[0], tip1[0] - neck1[0]
    print(f"bulb length {length0:.4f} -> {length1:.4f} (tip {tip0[0]:.4f} -> {tip1[0]:.4f}, "
          f"neck {neck0[0]:.4f} -> {neck1[0]:.4f})")
    failures = []
    if abs(length1 - length0 - change) > 0.02 * abs(change) + 0.01:
        failures.append(f"the bulb length changed by {length1 - length0:.4f}, not {change}")
    # The bulb is stretched forward of its neck: the neck itself moves only as far as the moved
    # control points beside it pull the curve, a small share of the tip's travel.
    if abs(neck1[0] - neck0[0]) > 0.1 * abs(change):
        failures.append(f"the neck moved from X {neck0[0]:.4f} to {neck1[0]:.4f}")
    # The stem's points from its foot to the forefoot and the stem's head stay.
    for i, (p, q) in enumerate(zip(original["Stem"], saved["Stem"])):
        if (p[2] <= 1e-9 or p[2] > neck0[2] + 0.05) and math.dist(p, q) > 1e-6:
            failures.append(f"stem point {i} {p} moved to {q}")
    if failures:
        sys.exit("\n".join(failures))
    print("the bulb is longer by the change, its neck and the stem outside the bulb stay")


if __name__ == "__main__":
    main()
