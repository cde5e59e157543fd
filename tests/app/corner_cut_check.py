"""Measures the seams of corner_cut.geo's surface in the VRML scene a batch run wrote. The faces
of every face set are welded by their written coordinates: where two faces share a curve, their
tessellations must share every point along it, so that each edge there is used by two faces and
the only edges one face alone uses lie on the open rim of the network (the waterline z = 0, the
centreline y = 0 and the end sections x = 0 and x = 4). A split face whose pieces sampled a curve
at other points than the face across it left edges used once along that curve: a crack, however
narrow. No piece of a curve may be left without a face, and the document is saved as read.

    corner_cut_check.py CONSOLE SCENE.wrl DOCUMENT SAVED
"""
import sys

from sphere_export_check import vrml_face_sets


def on_rim(a, b):
    """Both ends on one of the rim's curves (coordinates are written to a thousandth)."""
    return any(abs(a[i] - level) < 5e-4 and abs(b[i] - level) < 5e-4 for i, level in ((0, 0.0), (0, 4.0), (1, 0.0), (2, 0.0)))


def main():
    console, scene, document, saved = sys.argv[1:5]
    failures = []
    ignored = [line for line in open(console, encoding="utf-8").read().splitlines() if "ignored" in line]
    if ignored:
        failures.append("pieces left without a face: " + "; ".join(ignored))
    shapes = vrml_face_sets(scene)
    index, uses = {}, {}
    for faces in shapes:
        for face in faces:
            ids = [index.setdefault(p, len(index)) for p in face]
            if len(set(ids)) < len(ids):
                continue  # collapsed where two corners were written alike
            for k in range(len(ids)):
                edge = tuple(sorted((ids[k], ids[(k + 1) % len(ids)])))
                uses[edge] = uses.get(edge, 0) + 1
    points = {i: p for p, i in index.items()}
    open_edges = [e for e, n in uses.items() if n == 1]
    cracks = [e for e in open_edges if not on_rim(points[e[0]], points[e[1]])]
    rim = len(open_edges) - len(cracks)
    # Nine faces: six quads, the triangle and the two five-sided faces (written piece by piece).
    if len(shapes) < 9:
        failures.append(f"{len(shapes)} face sets, fewer than the nine faces")
    if rim == 0:
        failures.append("no open edge on the rim: the scene is not the open network")
    if cracks:
        failures.append(f"{len(cracks)} edges inside the network used by one face only, e.g. from "
                        f"{points[cracks[0][0]]} to {points[cracks[0][1]]}")
    if open(saved, encoding="utf-8").read() != open(document, encoding="utf-8").read():
        failures.append("the saved document differs from the one read")
    print(f"{len(shapes)} face sets, {len(uses)} edges, {rim} on the rim used once, {len(cracks)} inside used once")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
