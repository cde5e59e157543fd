#!/usr/bin/env python3
"""Measures the folded-curves journey. From the source document it computes where every curve
must lie (polylines moved up by 1, then every x made 0) and compares the saved document with that,
entity by entity in order. The document saved after reading it again must hold the same entities
less the unnamed ones left without an extent (no coordinate spans a length): those alone are
purged, named curves stay however flat.
    folded_curves_check.py <source.geo> <saved.geo> <resaved.geo>"""
import sys


def entities(path):
    """(kind, name, points) of every block, in order."""
    lines = open(path, newline="").read().replace("\r\n", "\n").split("\n")
    result, i = [], 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not (line.startswith("[") and line.endswith("]")):
            continue
        kind, name, points = line[1:-1], "", []
        while i < len(lines) and lines[i].strip():
            field = lines[i].strip()
            i += 1
            if field.startswith("NumPoints="):
                for _ in range(int(field.split("=")[1])):
                    points.append(tuple(float(v) for v in lines[i].split()))
                    i += 1
            elif field.startswith("Name="):
                name = field[5:]
        result.append((kind, name, points))
    return result


def has_extent(points):
    return any(max(p[k] for p in points) > min(p[k] for p in points) for k in range(3)) if points else False


def main(source, saved, resaved):
    expected = []
    for kind, name, points in entities(source):
        dz = 1.0 if kind == "TPolyline" else 0.0
        expected.append((kind, name, [(0.0 * x, y, z + dz) for x, y, z in points]))
    failures = []

    def compare(what, got, want):
        if [(k, n, len(p)) for k, n, p in got] != [(k, n, len(p)) for k, n, p in want]:
            failures.append("%s: entities %s, expected %s" % (what, [(k, n) for k, n, _ in got], [(k, n) for k, n, _ in want]))
            return
        for (kind, name, p), (_, _, q) in zip(got, want):
            worst = max((abs(a - b) for u, v in zip(p, q) for a, b in zip(u, v)), default=0.0)
            if worst > 1e-6:
                failures.append("%s: %s %s is %.3g from where it belongs" % (what, kind, name or "(unnamed)", worst))

    compare("saved", entities(saved), expected)
    kept = [e for e in expected if e[1] or has_extent(e[2])]
    compare("read again", entities(resaved), kept)
    gone = len(expected) - len(kept)
    print("%d entities saved, %d purged on reading them again, %d kept (named without extent: %s)"
          % (len(expected), gone, len(kept), ", ".join(n for _, n, p in kept if not has_extent(p))))
    if gone != 2:
        failures.append("%d entities purged, expected the unnamed polyline and B-spline" % gone)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
