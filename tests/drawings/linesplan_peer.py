"""Reads the lines plan's DXF file with an independent DXF library and checks that it finds the
layers and the number of POLYLINE entities on each that the plan wrote, every polyline a 3D
polyline in the plane z = 0, and a clean audit.

    linesplan_peer.py FILE.dxf FILE.layers

FILE.layers holds one "LAYER=COUNT" line per layer. Exit code 77 when the library is not
installed (the test is then skipped).
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def main():
    doc = ezdxf.readfile(sys.argv[1])
    wanted = {}
    with open(sys.argv[2]) as f:
        for line in f:
            if line.strip():
                layer, count = line.strip().split("=")
                wanted[layer] = int(count)
    failures = []
    auditor = doc.audit()
    if auditor.has_errors:
        failures.append("audit: %s" % [str(e.message) for e in auditor.errors])
    found = {}
    for e in doc.modelspace():
        if e.dxftype() != "POLYLINE":
            failures.append("unexpected %s" % e.dxftype())
            continue
        found[e.dxf.layer] = found.get(e.dxf.layer, 0) + 1
        if not e.is_3d_polyline:
            failures.append("a polyline on %s is not a 3D polyline" % e.dxf.layer)
        for v in e.vertices:
            if v.dxf.location.z != 0:
                failures.append("a vertex on %s off the plane z = 0" % e.dxf.layer)
    if found != wanted:
        failures.append("layers %s, expected %s" % (sorted(found.items()), sorted(wanted.items())))
    print("found", sorted(found.items()))
    if failures:
        print("\n".join(failures))
        sys.exit(1)


main()
