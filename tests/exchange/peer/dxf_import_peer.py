"""The DXF import against drawings an independent DXF library writes.

    dxf_import_peer.py write DRAWING.dxf
    dxf_import_peer.py check DRAWING.dxf SAVED.geo

"write" makes a drawing of a LINE, CIRCLE, ARC, LWPOLYLINE, SPLINE, 3DFACE, POINT entities, a
polygon mesh, a polyface mesh and a block inserted twice. "check" reads the drawing again with
the library, takes the coordinates it gives (the block's copies through its own explosion of the
insertions) and compares them with the document the program saved after importing the drawing.
Exit code 77 when the library is not installed (the test is then skipped).
"""
import math
import os
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app"))
from dxf_journey_check import saved  # noqa: E402


def write(name):
    doc = ezdxf.new("R2000")
    doc.layers.add("Hull", color=1)
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (10, 2, 1), dxfattribs={"layer": "Hull"})
    msp.add_circle((1, 2, 3), 1.5)
    msp.add_arc((5, 0), 2, 350, 10)
    msp.add_lwpolyline([(0, 0), (4, 0), (4, 3), (0, 3)], close=True, dxfattribs={"elevation": 0.5})
    msp.add_open_spline([(0, 0, 0), (1, 2, 0), (3, 2, 1), (4, 0, 2), (6, 1, 2)], degree=3)
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 1)])
    msp.add_3dface([(2, 0, 0), (3, 0, 0), (3, 1, 0)])
    msp.add_point((7, 8, 9))
    msp.add_point((-7, 8, 9))
    mesh = msp.add_polymesh(size=(3, 4))
    for m in range(3):
        for n in range(4):
            mesh.set_mesh_vertex((m, n), (m, n, 0.1 * m * n))
    face = msp.add_polyface()
    face.append_face([(0, 0, 5), (1, 0, 5), (1, 1, 5)])
    face.append_face([(0, 0, 5), (1, 1, 5), (0, 1, 5), (-1, 0.5, 5)])
    block = doc.blocks.new(name="Frame")
    block.add_line((0, 0, 0), (0, 1, 2))
    block.add_circle((0, 0, 0), 0.5)
    msp.add_blockref("Frame", (20, 0, 0))
    msp.add_blockref("Frame", (30, 0, 0), dxfattribs={"xscale": 2, "yscale": 2, "zscale": 2})
    # A block whose base point is not its origin, inserted turned and scaled unevenly.
    rib = doc.blocks.new(name="Rib", base_point=(1, 0.5, 0))
    rib.add_line((1, 0.5, 0), (3, 2, 1))
    msp.add_blockref("Rib", (40, 5, 1), dxfattribs={"rotation": 30, "xscale": 1.5, "yscale": 0.5, "zscale": 2})
    # A 2D polyline lies at its elevation.
    msp.add_polyline2d([(0, 0), (2, 0), (2, 1)], dxfattribs={"elevation": (0, 0, 2.5)})
    doc.saveas(name)


def close(p, q, tolerance=1e-5):
    return max(abs(p[k] - q[k]) for k in range(3)) <= tolerance


def check(name, geo):
    doc = ezdxf.readfile(name)
    have = saved(open(geo, encoding="latin-1").read())[1:]
    kinds = [k for k, _ in have]
    failures = []
    by_type = {}
    for e in doc.modelspace():
        by_type.setdefault(e.dxftype(), []).append(e)
    # Polylines: the line, the circle, the lightweight polyline; the arc; the spline; the nets; the
    # faces and points; two closed groups; the turned block's line; the 2D polyline.
    wanted = ["polyline", "polyline", "arc", "polyline", "bspline", "mesh", "faces", "group", "group", "polyline",
              "polyline", "faces", "points"]
    if kinds != wanted:
        failures.append("kinds %s instead of %s" % (kinds, wanted))
    else:
        line = by_type["LINE"][0]
        if not (close(have[0][1][0], line.dxf.start) and close(have[0][1][1], line.dxf.end)):
            failures.append("LINE at %s" % (have[0][1],))
        circle = by_type["CIRCLE"][0]
        ring = have[1][1]
        if len(ring) != 100 or any(abs(math.dist(p, circle.dxf.center) - circle.dxf.radius) > 1e-6 for p in ring):
            failures.append("CIRCLE: %d points off its circle" % len(ring))
        arc = by_type["ARC"][0]
        if not (close(have[2][1][0], arc.start_point) and close(have[2][1][2], arc.end_point)):
            failures.append("ARC ends %s instead of %s %s" % (have[2][1], arc.start_point, arc.end_point))
        lw = by_type["LWPOLYLINE"][0]
        corners = [(x, y, lw.dxf.elevation) for x, y in lw.get_points("xy")]
        corners.append(corners[0])
        if len(have[3][1]) != 5 or not all(close(p, q) for p, q in zip(have[3][1], corners)):
            failures.append("LWPOLYLINE at %s" % (have[3][1],))
        spline = by_type["SPLINE"][0]
        frame = [tuple(p) for p in spline.control_points]
        if len(have[4][1]) != len(frame) or not all(close(p, q) for p, q in zip(have[4][1], frame)):
            failures.append("SPLINE control points %s instead of %s" % (have[4][1], frame))
        net = by_type["POLYLINE"][0]
        m_count, n_count = net.dxf.m_count, net.dxf.n_count
        # The net comes in N by M: point (I, J) is the library's vertex (m = J, n = I).
        grid = [tuple(net.get_mesh_vertex((j, i)).dxf.location) for i in range(n_count) for j in range(m_count)]
        if len(have[5][1]) != len(grid) or not all(close(p, q) for p, q in zip(have[5][1], grid)):
            failures.append("polygon mesh %s instead of %s" % (have[5][1], grid))
        faces = have[6][1]
        face_points = [tuple(v) for f in by_type["3DFACE"] for v in (f.wcs_vertices()[:3] if f.dxf.vtx3 == f.dxf.vtx2 else f.wcs_vertices())]
        polyface = [tuple(v) for f in by_type["POLYLINE"][1].faces() for v in [x.dxf.location for x in f[:-1]]]
        if len(faces) != len(polyface) or not all(close(p, q) for p, q in zip(faces, polyface)):
            failures.append("polyface corners %s instead of %s" % (faces, polyface))
        last_faces = have[11][1]
        if len(last_faces) != len(face_points) or not all(close(p, q) for p, q in zip(last_faces, face_points)):
            failures.append("3DFACE corners %s instead of %s" % (last_faces, face_points))
        for k, ref in enumerate(by_type["INSERT"][:2]):
            parts = list(ref.virtual_entities())
            group = have[7 + k][1]
            line_copy = [p for p in parts if p.dxftype() == "LINE"][0]
            circle_copy = [p for p in parts if p.dxftype() == "CIRCLE"][0]
            if len(group) != 2 or not close(group[0][1][1], line_copy.dxf.end):
                failures.append("insertion %d: line %s instead of ending at %s" % (k, group[0][1] if group else None, line_copy.dxf.end))
            elif any(abs(math.dist(p, circle_copy.dxf.center) - circle_copy.dxf.radius) > 1e-6 for p in group[1][1]):
                failures.append("insertion %d: circle off the library's circle" % k)
        rib = [p for p in by_type["INSERT"][2].virtual_entities() if p.dxftype() == "LINE"][0]
        if len(have[9][1]) != 2 or not (close(have[9][1][0], rib.dxf.start) and close(have[9][1][1], rib.dxf.end)):
            failures.append("turned insertion: line %s instead of %s to %s" % (have[9][1], rib.dxf.start, rib.dxf.end))
        flat = [p for p in by_type["POLYLINE"] if p.is_2d_polyline][0]
        corners = [tuple(flat.ocs().to_wcs((v.dxf.location.x, v.dxf.location.y, flat.dxf.elevation.z)))
                   for v in flat.vertices]
        if len(have[10][1]) != len(corners) or not all(close(p, q) for p, q in zip(have[10][1], corners)):
            failures.append("2D polyline at %s instead of %s" % (have[10][1], corners))
        points = sorted(tuple(p.dxf.location) for p in by_type["POINT"])
        if sorted(have[12][1]) != points:
            failures.append("POINTs %s instead of %s" % (have[12][1], points))
    for f in failures:
        print(f)
    print("%d entities read, %d failures" % (len(have), len(failures)))
    sys.exit(1 if failures else 0)


if sys.argv[1] == "write":
    write(sys.argv[2])
else:
    check(sys.argv[2], sys.argv[3])
