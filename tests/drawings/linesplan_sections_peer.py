"""Reads the lines plan's DXF file with ezdxf and finds its sections, waterlines and buttocks on the
surface OpenCASCADE reads from the IGES file: each contour of the drawing is taken back into the
model through its view's place on the sheet (the body plan draws half-breadth and height, the plan
view length and half-breadth, the profile length and height), the missing coordinate is each
station of its family in turn, and OpenCASCADE measures the points against the surface. Every
contour must lie on the surface at one of its family's stations, and every station must have its
contour: the drawing holds the surface's sections where the plan says they are.

    linesplan_sections_peer.py PLAN.dxf PLACEMENT.txt SURFACE.igs OCCT_PEER TOLERANCE

PLACEMENT.txt holds "Stations|Waterlines|Buttocks OX OY FLIP" lines (the view's offset on the sheet
and whether its half-breadths are drawn negated) and "X|Y|Z v1 v2 ..." lines (the stations).
Exit 77 when ezdxf is missing.
"""
import os
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    print("SKIPPED: ezdxf is not installed (python3-ezdxf)")
    sys.exit(77)

PLAN, PLACEMENT, SURFACE, PEER, TOLERANCE = sys.argv[1:6]


def on_surface(points, folder):
    path = os.path.join(folder, "points.txt")
    with open(path, "w") as f:
        for p in points:
            f.write("%.12g %.12g %.12g\n" % p)
    result = subprocess.run([PEER, SURFACE, path, TOLERANCE, "FACES=1"], capture_output=True, text=True,
                            timeout=120)
    return result.returncode == 0


def main():
    views, stations = {}, {}
    for line in open(PLACEMENT):
        words = line.split()
        if words and words[0] in ("X", "Y", "Z"):
            stations[words[0]] = [float(w) for w in words[1:]]
        elif words:
            views[words[0]] = (float(words[1]), float(words[2]), words[3] == "1")
    doc = ezdxf.readfile(PLAN)
    if doc.audit().has_errors:
        print("the DXF file fails ezdxf's audit")
        return 1
    # Each family: its layer, its stations, and the model point of a drawing point (u, v) at
    # station s.
    families = {
        "Stations": ("X", lambda u, v, s, o: (s, abs(u - o[0]), v - o[1])),
        "Waterlines": ("Z", lambda u, v, s, o: (u - o[0], (-1 if o[2] else 1) * (v - o[1]), s)),
        "Buttocks": ("Y", lambda u, v, s, o: (u - o[0], s, v - o[1])),
    }
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, (axis, model) in families.items():
            lines = [[(v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
                     for e in doc.modelspace().query('POLYLINE[layer=="%s_Contours"]' % name)]
            found = set()
            for index, line in enumerate(lines):
                matches = [s for s in stations[axis]
                           if on_surface([model(u, v, s, views[name]) for u, v in line], folder)]
                if not matches:
                    failures.append("%s contour %d (%d points) lies on the surface at none of %s"
                                    % (name, index, len(line), stations[axis]))
                found.update(matches)
            missing = [s for s in stations[axis] if s not in found]
            print("%s: %d contours read by ezdxf, on the surface at %s" % (name, len(lines), sorted(found)))
            if missing:
                failures.append("%s: no contour at %s" % (name, missing))
    for f in failures:
        print(f)
    return 1 if failures else 0


sys.exit(main())
