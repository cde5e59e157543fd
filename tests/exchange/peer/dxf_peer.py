"""Reads a DXF file written by the program with an independent DXF library and checks what it
finds: the entity counts, the modes of the POLYLINE entities and a clean audit.

    dxf_peer.py FILE KIND=COUNT[,KIND=COUNT...] [MODE=COUNT ...]

KIND is a DXF entity type (POLYLINE, CIRCLE, ARC, POINT, 3DFACE); MODE is one of the POLYLINE
modes "3d", "spline3d" (a 3D polyline with spline-fit vertices) and "mesh". Exit code 77 when the
library is not installed (the test is then skipped).
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def main():
    name = sys.argv[1]
    wanted = dict(pair.split("=") for arg in sys.argv[2:] for pair in arg.split(","))
    doc = ezdxf.readfile(name)
    auditor = doc.audit()
    failures = []
    if auditor.has_errors or auditor.has_fixes:
        failures.append("audit: %s" % [str(e.message) for e in auditor.errors + auditor.fixes])
    msp = doc.modelspace()
    counts = {}
    for e in msp:
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
        if e.dxftype() == "POLYLINE":
            if e.is_polygon_mesh:
                mode = "mesh"
                m, n = e.dxf.m_count, e.dxf.n_count
                if m * n > len(e.vertices):
                    failures.append("mesh of %d x %d with %d vertices" % (m, n, len(e.vertices)))
            elif e.is_3d_polyline:
                mode = "spline3d" if e.dxf.flags & 4 else "3d"
            else:
                mode = "other"
            counts[mode] = counts.get(mode, 0) + 1
    for key, count in wanted.items():
        if counts.get(key, 0) != int(count):
            failures.append("%s: %d, expected %s" % (key, counts.get(key, 0), count))
    print("found", sorted(counts.items()))
    if failures:
        print("\n".join(failures))
        sys.exit(1)


main()
