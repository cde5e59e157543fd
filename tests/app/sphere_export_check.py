"""Measures a closed Crossnet sphere network from the files a batch run exported: the drawing
(DXF, read by dxf_hull) and the VRML scene (read here) must each hold every face of the surface.
Their faces are counted (mesh entities of the drawing, shapes of the scene) and integrated here:
the volume they enclose must match the unit sphere's within the given tolerance, the two files
must agree with each other, and the volumes below the equator and below the top must match the
figures the run printed from the program's own calculation sections of the same patches (within
PRINTED, 1 % unless given).

    sphere_export_check.py CONSOLE DRAWING.dxf SCENE.wrl MESHES SHAPES TOLERANCE [PRINTED]

The volume below a waterplane is the sum of the cones from the centre of the waterplane's cut to
every face clipped to the water (the cut itself adds nothing, being flat through the apex); each
cone counts whatever the face's orientation, since the files keep the patches' own.
"""
import math
import re
import sys

from dxf_hull import clip_below, entities, faces


def vrml_face_sets(path):
    """The faces of every IndexedFaceSet, shape by shape."""
    shapes, points, state, previous, face_set = [], [], None, "", False
    for raw in open(path, encoding="utf-8").read().splitlines():
        line = raw.strip()
        if line.startswith("geometry "):
            face_set = line == "geometry IndexedFaceSet"
            if face_set:
                shapes.append([])
        elif face_set and line == "[" and previous == "point":
            state, points = "points", []
        elif face_set and line == "[" and previous == "coordIndex":
            state = "indices"
        elif line == "]":
            state = None
        elif state == "points":
            points.append(tuple(float(v) for v in line.rstrip(",").split()))
        elif state == "indices":
            idx = [int(v) for v in line.split(",") if v.strip()]
            shapes[-1].append([points[k] for k in idx[:idx.index(-1)]])
        if line:
            previous = line
    return shapes


def vrml_faces(path):
    """The faces of every IndexedFaceSet, and the number of those shapes (line sets are skipped)."""
    shapes = vrml_face_sets(path)
    return [face for shape in shapes for face in shape], len(shapes)


def volume_below(all_faces, level):
    apex = (0.0, 0.0, min(level, 0.0))
    total = 0.0
    for corners in all_faces:
        wet = clip_below(corners, level)
        for k in range(1, len(wet) - 1):
            a, b, c = ([p[i] - apex[i] for i in range(3)] for p in (wet[0], wet[k], wet[k + 1]))
            total += abs(a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                         + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
    return total


def main():
    console, drawing, scene = sys.argv[1:4]
    meshes, shapes, tolerance = int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
    printed_tolerance = float(sys.argv[7]) if len(sys.argv) > 7 else 0.01
    failures = []
    printed = {float(t): float(v) for t, v in
               re.findall(r"^Draught (-?[0-9.]+) volume ([0-9.eE+-]+)$", open(console, encoding="utf-8").read(), re.M)}
    if sorted(printed) != [0.0, 1.0]:
        sys.exit(f"printed draughts {sorted(printed)}, expected 0 and 1")
    drawn, _ = faces(drawing)
    drawn_meshes = sum(1 for kind, data in entities(drawing)
                       if kind == "POLYLINE" and int(data.get(70, ["0"])[0]) & 16)
    scened, scene_shapes = vrml_faces(scene)
    if drawn_meshes != meshes:
        failures.append(f"the drawing holds {drawn_meshes} meshes, expected {meshes}")
    if scene_shapes != shapes:
        failures.append(f"the scene holds {scene_shapes} face sets, expected {shapes}")
    sphere = 4 * math.pi / 3
    whole = {}
    for name, found in (("drawing", drawn), ("scene", scened)):
        whole[name] = volume_below(found, 2.0)
        print(f"{name}: {len(found)} faces, volume {whole[name]:.5f} ({whole[name] / sphere:.4f} of the sphere)")
        if abs(whole[name] / sphere - 1) > tolerance:
            failures.append(f"the {name} encloses {whole[name]:.5f}, the unit sphere {sphere:.5f}")
        for level, volume in sorted(printed.items()):
            below = volume_below(found, level)
            print(f"  below z = {level:g}: {below:.5f}, printed {volume:.5f} ({below / volume:.4f})")
            if abs(below / volume - 1) > printed_tolerance:
                failures.append(f"the {name} holds {below:.5f} below z = {level:g}, the run printed {volume:.5f}")
    # The scene's three decimals move the volume by far less than this.
    if abs(whole["scene"] / whole["drawing"] - 1) > 2e-3:
        failures.append(f"the scene encloses {whole['scene']:.5f}, the drawing {whole['drawing']:.5f}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
