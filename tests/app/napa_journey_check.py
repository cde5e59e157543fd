"""Compares the network of a document with the one read back after it was written as a geometry
definition text and imported into another document: every curve of the original is there by name
with as many points, each point within 1e-9 of the original's (the saved files' own numbers), the
same points tied (vertex or bead) and, where the original has a principal plane constraint, the
same one; every surface holds the same curves. The reloaded file's tied points must also lie on the
curves they name: a vertex on that curve's vertex.

    napa_journey_check.py ORIGINAL.geo RELOADED.geo
"""
import re
import sys

TIE = re.compile(r"\((Vertex (\d+)|Bead at Address [^ ]+) on Curve ([^)]+)\)")


def blocks(text):
    """The [TCNCurve] and [TCNSurface] blocks: name -> (kind, lines)."""
    result = {}
    for block in re.split(r"\n(?=\[)", text):
        lines = block.strip().splitlines()
        if not lines or lines[0] not in ("[TCNCurve]", "[TCNSurface]"):
            continue
        name = next(l[5:] for l in lines if l.startswith("Name="))
        result[name] = (lines[0], lines)
    return result


def curve(lines):
    """Points (x, y, z, tie or None, vertex index or None) and the principal plane direction."""
    count = next(int(l.split("=")[1]) for l in lines if l.startswith("NumPoints="))
    start = next(i for i, l in enumerate(lines) if l.startswith("NumPoints=")) + 1
    points = []
    for line in lines[start:start + count]:
        words = line.split()
        tie = TIE.search(line)
        points.append((float(words[0]), float(words[1]), float(words[2]),
                       tie.group(3) if tie else None, int(tie.group(2)) if tie and tie.group(2) else None))
    direction = None
    for i, line in enumerate(lines):
        if line == "TCNPlaneConstraint":
            direction = lines[i + 1].split("=")[1]
    return points, direction


def main(original_name, reloaded_name):
    original = blocks(open(original_name).read())
    reloaded = blocks(open(reloaded_name).read())
    faults = []
    curves = {}
    for name, (kind, lines) in original.items():
        if name not in reloaded:
            faults.append(f"{name} is missing")
            continue
        if kind == "[TCNSurface]":
            members = lambda ls: ls[ls.index(next(l for l in ls if l.startswith("NumCurves="))) + 1:][
                :int(next(l for l in ls if l.startswith("NumCurves=")).split("=")[1])]
            if members(lines) != members(reloaded[name][1]):
                faults.append(f"surface {name} holds {members(reloaded[name][1])}, not {members(lines)}")
            continue
        a, plane_a = curve(lines)
        b, plane_b = curve(reloaded[name][1])
        curves[name] = b
        if len(a) != len(b):
            faults.append(f"{name}: {len(b)} points, not {len(a)}")
            continue
        for i, (p, q) in enumerate(zip(a, b)):
            if max(abs(p[k] - q[k]) for k in range(3)) > 1e-9:
                faults.append(f"{name} point {i}: {q[:3]} is not {p[:3]}")
            if (p[3] is None) != (q[3] is None):
                faults.append(f"{name} point {i}: tied {q[3]}, the original {p[3]}")
        if plane_a in ("X", "Y", "Z") and plane_a != plane_b:
            faults.append(f"{name}: plane {plane_b}, not {plane_a}")
    for name, points in curves.items():
        for i, p in enumerate(points):
            if p[4] is None or p[3] not in curves:
                continue
            target = curves[p[3]][p[4]]
            if max(abs(p[k] - target[k]) for k in range(3)) > 1e-9:
                faults.append(f"{name} point {i} is not on vertex {p[4]} of {p[3]}")
    for fault in faults:
        print(fault)
    if not curves:
        faults.append("no curves compared")
        print("no curves compared")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
