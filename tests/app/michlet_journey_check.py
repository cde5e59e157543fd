"""Measures a Michlet input file written from a V-shaped prism (10 long, its sides at 45 degrees
from a keel at Z = 0, floating at 1.5): the run parameters are read in the file's order, the
offsets are a regular grid of half-breadths over equally spaced stations and waterlines from the
keel to the draught, each the prism's own half-breadth there (Z above the keel), and the length,
draught and displacement volume (10 * 1.5 * 1.5) are the prism's. The document's mesh read back
from the file has the same points.

    michlet_journey_check.py FILE.mlt RELOADED.geo
"""
import re
import sys


def values(path):
    """The value lines: the text before "#", blank ones skipped."""
    result = []
    for line in open(path):
        text = line.split("#", 1)[0].strip()
        if text:
            result.append(text)
    return result


def main():
    v = values(sys.argv[1])
    at = 0

    def take(n=1):
        nonlocal at
        out = v[at:at + n]
        at += n
        return out

    take(6)            # file types, course particulars, number of hulls
    take(11)           # water, air, wind and speeds
    take(7)            # speeds, leeway, angles, friction, form factors, pressure signature
    nu, nv = (int(x) for x in take(2))
    take(2)            # loading type and parameters
    take(5 + 6 + 8)    # sectorial and rectangular outputs, beaches and walls
    rows = [[float(x) for x in line.split(",")] for line in take(nu)]
    volume, length, draught = (float(x) for x in take(3))
    assert nu > 2 and nv > 2, (nu, nv)
    assert abs(length - 10) < 1e-6 and abs(draught - 1.5) < 1e-6, (length, draught)
    assert abs(volume - 10 * 1.5 * 1.5) < 1e-3 * volume, volume
    worst = 0.0
    for i, row in enumerate(rows):
        assert len(row) == nv, (i, len(row))
        for j, y in enumerate(row):
            z = draught * j / (nv - 1)
            worst = max(worst, abs(y - z))
    assert worst < 1e-6, f"a half-breadth strays {worst} from the prism's"
    # The mesh read back: X over the length, Y the half-breadth, Z over the draught.
    text = open(sys.argv[2], newline="").read()
    block = text.split("[TMesh]")[1]
    m = re.search(r"NumU=(\d+)\r?\nNumV=(\d+)\r?\n", block)
    assert (int(m.group(1)), int(m.group(2))) == (nu, nv), m.groups()
    points = [[float(x) for x in l.split()[:3]] for l in block[m.end():].splitlines()[:nu * nv]]
    for k, (x, y, z) in enumerate(points):
        i, j = divmod(k, nv)
        want = (10 * i / (nu - 1), rows[i][j], draught * j / (nv - 1))
        assert all(abs(a - b) < 2e-6 for a, b in zip((x, y, z), want)), (k, (x, y, z), want)
    print(f"Michlet grid {nu} x {nv} within {worst:.2g} of the prism; volume {volume}")


if __name__ == "__main__":
    main()
