"""Measures the displacement volume of a Crossnet hull from its drawing, outside the program, and
compares it with the volume the program printed from its own calculation sections.

The drawing is read and integrated by dxf_hull (its faces, fitted surfaces included).

    crossnet_hull_volume_check.py DRAWING.dxf CONSOLE.txt DRAUGHT TOLERANCE

CONSOLE.txt is the run's console; its last line that is a bare number is the printed volume. The
check fails when the two differ by more than TOLERANCE (a fraction), when the drawing's faces stop
short of the hull's ends (0.5 % of its length from the extreme points of its curves), or when the
console tells of a face the surface could not patch.
"""
import re
import sys

from dxf_hull import body, faces


def main():
    drawing, console, draught, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    all_faces, lines = faces(drawing)
    printed = None
    failures = []
    for line in open(console, encoding="utf-8").read().splitlines():
        if "Unable to form patch" in line or "Subdivision Failed" in line or "is not available" in line:
            failures.append(f"the console tells of a face left out: {line}")
        m = re.fullmatch(r"(-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)", line.strip())
        if m:
            printed = float(m.group(1))
    if printed is None:
        sys.exit("the console holds no printed volume")
    xs = [p[0] for f in all_faces for p in f]
    lx = [p[0] for p in lines]
    if not xs or not lx:
        sys.exit("the drawing holds no faces or no curves")
    length = max(lx) - min(lx)
    if min(xs) > min(lx) + 0.005 * length or max(xs) < max(lx) - 0.005 * length:
        failures.append(f"the faces span x {min(xs):.3f} .. {max(xs):.3f}, the curves {min(lx):.3f} .. {max(lx):.3f}")
    measured, _ = body(all_faces, draught)
    print(f"volume of the drawing {measured:.3f}, printed {printed:.3f} (ratio {measured / printed:.5f})")
    if abs(measured / printed - 1) > tolerance:
        failures.append(f"the drawing holds {measured:.3f}, the program printed {printed:.3f}")
    if failures:
        sys.exit("\n".join(failures))
    print("the drawing's hull holds the printed volume")


if __name__ == "__main__":
    main()
