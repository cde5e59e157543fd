"""Compares a document with the one read back after its polylines and network curves were written
as a lines file and imported into another document: every network curve of the original is there
by name (names are upper-cased by the file) with as many points, each within 5e-4 of the
original's, the same points tied to the same curves; the polylines come back, in order, as curves
POLYLINE1, POLYLINE2, ... with their points. A tied point of the reloaded file must lie on the
vertex it names.

    seasafe_journey_check.py ORIGINAL.geo RELOADED.geo
"""
import re
import sys

TIE = re.compile(r"\((Vertex (\d+)|Bead at Address [^ ]+) on Curve ([^)]+)\)")
TOLERANCE = 5e-4


def blocks(text):
    """The blocks of the file in order: (kind, lines)."""
    result = []
    for block in re.split(r"\n(?=\[)", text):
        lines = block.strip().splitlines()
        if lines:
            result.append((lines[0], lines))
    return result


def points_of(lines):
    count = next(int(l.split("=")[1]) for l in lines if l.startswith("NumPoints="))
    start = next(i for i, l in enumerate(lines) if l.startswith("NumPoints=")) + 1
    points = []
    for line in lines[start:start + count]:
        words = line.split()
        tie = TIE.search(line)
        points.append((float(words[0]), float(words[1]), float(words[2]),
                       tie.group(3).upper() if tie else None, int(tie.group(2)) if tie and tie.group(2) else None))
    return points


def name_of(lines):
    return next(l[5:] for l in lines if l.startswith("Name="))


def main(original_name, reloaded_name):
    original = blocks(open(original_name).read())
    reloaded = {name_of(lines).upper(): points_of(lines)
                for kind, lines in blocks(open(reloaded_name).read()) if kind == "[TCNCurve]"}
    expected = []
    polylines = 0
    for kind, lines in original:
        if kind == "[TCNCurve]":
            expected.append((name_of(lines).upper(), points_of(lines)))
        elif kind == "[TPolyline]":
            polylines += 1
            expected.append((f"POLYLINE{polylines}", points_of(lines)))
    faults = []
    for name, a in expected:
        b = reloaded.get(name)
        if b is None:
            faults.append(f"{name} is missing")
            continue
        if len(a) != len(b):
            faults.append(f"{name}: {len(b)} points, not {len(a)}")
            continue
        for i, (p, q) in enumerate(zip(a, b)):
            if max(abs(p[k] - q[k]) for k in range(3)) > TOLERANCE:
                faults.append(f"{name} point {i}: {q[:3]} is not {p[:3]}")
            if p[3] != q[3]:
                faults.append(f"{name} point {i}: tied to {q[3]}, the original to {p[3]}")
    for name, points in reloaded.items():
        for i, p in enumerate(points):
            if p[4] is None or p[3] not in reloaded:
                continue
            target = reloaded[p[3]][p[4]]
            if max(abs(p[k] - target[k]) for k in range(3)) > 1e-9:
                faults.append(f"{name} point {i} is not on vertex {p[4]} of {p[3]}")
    if polylines == 0 or len(expected) == polylines:
        faults.append("the document needs polylines and network curves")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
