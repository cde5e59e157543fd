"""The points a DXF drawing holds on its geometry, as ezdxf reads them: the vertices of its
polylines and meshes (not the control frames of spline-fit ones), the corners of its faces, the
ends of its lines, its points, and twelve points round each circle and along each arc.

    dxf_points.py DRAWING.dxf OUT.txt

Each line of OUT.txt is "x y z". Exit 77 when ezdxf is not installed.
"""
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def main():
    doc = ezdxf.readfile(sys.argv[1])
    points = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POLYLINE":
            points += [tuple(v.dxf.location) for v in e.vertices if not v.dxf.flags & 16]
        elif kind == "3DFACE":
            points += [tuple(p) for p in e.wcs_vertices()]
        elif kind == "LINE":
            points += [tuple(e.dxf.start), tuple(e.dxf.end)]
        elif kind == "POINT":
            points.append(tuple(e.dxf.location))
        elif kind in ("CIRCLE", "ARC"):
            start = e.dxf.start_angle if kind == "ARC" else 0
            end = e.dxf.end_angle if kind == "ARC" else 360
            if end < start:
                end += 360
            ocs = e.ocs()
            for k in range(13):
                a = math.radians(start + (end - start) * k / 12)
                local = (e.dxf.center.x + e.dxf.radius * math.cos(a), e.dxf.center.y + e.dxf.radius * math.sin(a),
                         e.dxf.center.z)
                points.append(tuple(ocs.to_wcs(local)))
    with open(sys.argv[2], "w") as f:
        for p in points:
            f.write("%.12g %.12g %.12g\n" % p)
    print(len(points), "points")


main()
