"""Measures a document read back from a SAT file written from the closed unit-sphere network
against that network: the surface comes back as bilinear patches (every one of the surface's faces,
each of four corners) whose corners lie on the unit sphere and which together enclose the sphere's
volume (the network's patches, and so the file's, stand within 5 % of the sphere: 6 % is allowed); the
network's curves come back as B-splines running between the network's own vertices.

    acis_sphere_check.py SOURCE.geo RELOADED.geo FACES
"""
import math
import re
import sys


def blocks(text):
    result = []
    for chunk in re.split(r"\n(?=\[)", text):
        lines = [l for l in chunk.splitlines() if l.strip()]
        if lines and lines[0].startswith("["):
            result.append((lines[0], lines[1:]))
    return result


def field(lines, key, start=0):
    for i in range(start, len(lines)):
        if lines[i].startswith(key + "="):
            return i, lines[i][len(key) + 1:]
    raise AssertionError("no " + key)


def point(line):
    return tuple(float(x) for x in line.split()[:3])


def patches(lines):
    """Every member of a surface list block: its 2 x 2 net (rows I outer, as written)."""
    result, at = [], 0
    count = int(field(lines, "NumSurfaces")[1])
    for _ in range(count):
        at, order_u = field(lines, "OrderU", at)
        _, order_v = field(lines, "OrderV", at)
        _, nu = field(lines, "NumU", at)
        at, nv = field(lines, "NumV", at)
        assert (order_u, order_v, nu, nv) == ("2", "2", "2", "2"), (order_u, order_v, nu, nv)
        result.append([point(lines[at + 1 + k]) for k in range(4)])
        at += 5
    return result


def triangle_volume(a, b, c):
    """The signed volume of the tetrahedron of the origin and a triangle."""
    return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
            a[2] * (b[0] * c[1] - b[1] * c[0])) / 6


def close(a, b, tol=1e-5):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def main():
    source, reloaded, faces = open(sys.argv[1]).read(), open(sys.argv[2]).read(), int(sys.argv[3])
    source_blocks, reloaded_blocks = blocks(source), blocks(reloaded)
    # The network's vertices: the ends of its curves.
    ends = []
    for kind, lines in source_blocks:
        if kind == "[TCNCurve]":
            at, n = field(lines, "NumPoints")
            ends += [point(lines[at + 1]), point(lines[at + int(n)])]
    assert ends, "the source has curves"
    nets = []
    curves = []
    for kind, lines in reloaded_blocks:
        if kind == "[TBSplineSurfaceList]":
            nets += patches(lines)
        elif kind == "[TBSpline]":
            at, n = field(lines, "NumPoints")
            curves.append([point(lines[at + 1 + k]) for k in range(int(n))])
    assert len(nets) == faces, (len(nets), faces)
    # The patches' corners lie on the unit sphere the network was drawn on (its patches bulge and
# sag between the curves by up to 5 %).
    worst = max(abs(math.sqrt(sum(c * c for c in p)) - 1) for net in nets for p in net)
    assert worst < 0.05, worst
    # Together they close around the sphere's volume (bilinear patches halved into triangles;
    # the patches' corners are rounded to six decimals in the file).
    volume = sum(triangle_volume(n[0], n[1], n[3]) + triangle_volume(n[0], n[3], n[2]) for n in nets)
    assert abs(abs(volume) / (4 * math.pi / 3) - 1) < 0.06, volume
    # Every curve of the network comes back, running between two of its vertices.
    curve_count = sum(1 for kind, _ in source_blocks if kind == "[TCNCurve]")
    assert len(curves) == curve_count, (len(curves), curve_count)
    for c in curves:
        for end in (c[0], c[-1]):
            assert any(close(end, v) for v in ends), end
        for p in c:
            assert abs(math.sqrt(sum(x * x for x in p)) - 1) < 0.02, p
    print("sphere: %d patches, corners within %.2g of the unit sphere, volume %.6f (sphere %.6f), %d curves"
          % (len(nets), worst, abs(volume), 4 * math.pi / 3, len(curves)))


if __name__ == "__main__":
    main()
