"""Measures the V-shaped strip of strip_cuts.geo from what a batch run wrote. Every region between
its curves must be a face of the surface: the scene holds at least one face set per face (nine on
the strip between the frames and the slanted curves, and the transom's and the bow's triangles; a
face of more than four sides is written piece by piece), and its faces, integrated here, cover
the strip (8 long, 2 sqrt 2 wide) and the two triangles (2 each). Each face set is measured by its
signed area seen across its plane, so that where a patch folds over itself near a sharp corner
the fold is counted once, not three times. No piece of a curve may be left without a face (the
console would name it "ignored"). The volume printed, of the hull mirrored about its centreline
below Z = 0, is that of the V prism: 8 long with a section of two triangles of 1 x 1 / 2. The
document is saved as it was read.

    strip_cuts_check.py CONSOLE SCENE.wrl DOCUMENT SAVED
"""
import math
import re
import sys

from sphere_export_check import vrml_face_sets


def signed_area(corners, normal):
    """The area of a polygon seen along the unit normal, positive where it turns about it."""
    total = 0.0
    for k in range(1, len(corners) - 1):
        a = [corners[k][i] - corners[0][i] for i in range(3)]
        b = [corners[k + 1][i] - corners[0][i] for i in range(3)]
        c = (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
        total += sum(c[i] * normal[i] for i in range(3)) / 2
    return total


def main():
    console, scene, document, saved = sys.argv[1:5]
    failures = []
    text = open(console, encoding="utf-8").read()
    ignored = [line for line in text.splitlines() if "ignored" in line]
    if ignored:
        failures.append("pieces left without a face: " + "; ".join(ignored))
    shapes = vrml_face_sets(scene)
    # The strip lies in the plane y - z = 1, the transom in x = 0 and the bow in x = 8.
    side, ends = (0.0, 1 / math.sqrt(2), -1 / math.sqrt(2)), (1.0, 0.0, 0.0)
    covered = 0.0
    for faces in shapes:
        x = [p[0] for f in faces for p in f]
        normal = ends if max(x) - min(x) < 1e-9 else side
        level = sum(faces[0][0][i] * normal[i] for i in range(3))
        off = max(abs(sum(p[i] * normal[i] for i in range(3)) - level) for f in faces for p in f)
        if off > 1e-9:
            failures.append(f"a face set leaves its plane by {off}")
        covered += abs(sum(signed_area(f, normal) for f in faces))
    if len(shapes) < 11:
        failures.append(f"{len(shapes)} face sets, fewer than the eleven faces")
    expected = 8 * 2 * math.sqrt(2) + 2 * 2
    # Within 2e-5 of it: neighbouring tessellations do not yet share every border point, so
    # their seams open and overlap by slivers (1.2e-4 in all); a lost face leaves whole units
    # uncovered.
    if abs(covered - expected) > 2e-5 * expected:
        failures.append(f"the faces cover {covered:.6f}, the strip and the triangles {expected:.6f}")
    volume = float(re.search(r"^Volume ([0-9.]+)$", text, re.M).group(1))
    if abs(volume / 8 - 1) > 0.01:
        failures.append(f"volume {volume}, expected 8 within 1 %")
    if open(saved, encoding="utf-8").read() != open(document, encoding="utf-8").read():
        failures.append("the saved document differs from the one read")
    print(f"{len(shapes)} face sets covering {covered:.6f} (expected {expected:.6f}); volume {volume}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
