"""Measures the crease inside a face of a Crossnet surface from the patches written to an IGES
file: the B-spline surfaces (entity 128) are read and evaluated here by de Boor's algorithm, the
border one patch shares with another is found point by point, and the normals of both patches
there are taken by finite differences of their points. The largest angle between them must stay
within the limit, and at least MIN_SHARED of the 19 points of some border must be shared.

    crease_journey_check.py FILE.igs PATCHES MAX_DEGREES [MIN_SHARED]
"""
import math
import sys


def parameter_records(text):
    """The parameter section's records (entity type first), by directory pointer."""
    lines = [l.rstrip("\n") for l in text.splitlines() if len(l) >= 73]
    glob = "".join(l[:72] for l in lines if l[72] == "G")
    delim, rdelim = ",", ";"
    if glob.startswith("1H"):
        delim = glob[2]
        if glob[3:5] == "1H":
            rdelim = glob[5]
    data = {}
    for l in lines:
        if l[72] == "P":
            de = int(l[64:72])
            data.setdefault(de, []).append(l[:64])
    records = []
    for de in sorted(data):
        body = "".join(data[de]).split(rdelim)[0]
        records.append([f.strip() for f in body.split(delim)])
    return records


def number(field):
    return float(field.replace("D", "E").replace("d", "e"))


class Surface:
    def __init__(self, fields):
        k1, k2, m1, m2 = (int(fields[i]) for i in range(1, 5))
        at = 10
        self.pu, self.pv = m1, m2
        self.su = [number(f) for f in fields[at:at + k1 + m1 + 2]]
        at += k1 + m1 + 2
        self.sv = [number(f) for f in fields[at:at + k2 + m2 + 2]]
        at += k2 + m2 + 2
        n = (k1 + 1) * (k2 + 1)
        self.w = [number(f) for f in fields[at:at + n]]
        at += n
        pts = [number(f) for f in fields[at:at + 3 * n]]
        at += 3 * n
        self.u0, self.u1, self.v0, self.v1 = (number(f) for f in fields[at:at + 4])
        # Control point (i, j): i along U runs fastest.
        self.nu, self.nv = k1 + 1, k2 + 1
        self.p = [[tuple(pts[3 * (j * self.nu + i) + c] * self.w[j * self.nu + i] for c in range(3)) +
                   (self.w[j * self.nu + i],) for j in range(self.nv)] for i in range(self.nu)]

    @staticmethod
    def span(knots, degree, count, t):
        if t >= knots[count]:
            return count - 1
        k = degree
        while k < count - 1 and not (knots[k] <= t < knots[k + 1]):
            k += 1
        return k

    @staticmethod
    def de_boor(knots, degree, ctrl, t):
        k = Surface.span(knots, degree, len(ctrl), t)
        d = [list(ctrl[j + k - degree]) for j in range(degree + 1)]
        for r in range(1, degree + 1):
            for j in range(degree, r - 1, -1):
                lo, hi = knots[j + k - degree], knots[j + 1 + k - r]
                a = 0.0 if hi == lo else (t - lo) / (hi - lo)
                d[j] = [(1 - a) * x + a * y for x, y in zip(d[j - 1], d[j])]
        return d[degree]

    def at(self, u, v):
        column = [self.de_boor(self.sv, self.pv, self.p[i], v) for i in range(self.nu)]
        h = self.de_boor(self.su, self.pu, column, u)
        return (h[0] / h[3], h[1] / h[3], h[2] / h[3])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(sum(x * x for x in a))


def normal(s, u, v, h=1e-5):
    """The unit normal by central differences of the patch's points (one-sided at its borders)."""
    du = (s.u1 - s.u0) * h
    dv = (s.v1 - s.v0) * h
    ua, ub = max(s.u0, u - du), min(s.u1, u + du)
    va, vb = max(s.v0, v - dv), min(s.v1, v + dv)
    n = cross(sub(s.at(ub, v), s.at(ua, v)), sub(s.at(u, vb), s.at(u, va)))
    l = length(n)
    return tuple(x / l for x in n) if l > 0 else None


def closest(s, p):
    """The closest parameters of patch s to p: a grid, then pattern steps that halve."""
    best = None
    for i in range(21):
        for j in range(21):
            u = s.u0 + (s.u1 - s.u0) * i / 20
            v = s.v0 + (s.v1 - s.v0) * j / 20
            d = length(sub(s.at(u, v), p))
            if best is None or d < best[0]:
                best = (d, u, v)
    d, u, v = best
    step = 1 / 20
    while step > 1e-13:
        moved = False
        for du, dv in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            uu = min(s.u1, max(s.u0, u + du * step * (s.u1 - s.u0)))
            vv = min(s.v1, max(s.v0, v + dv * step * (s.v1 - s.v0)))
            dd = length(sub(s.at(uu, vv), p))
            if dd < d:
                d, u, v, moved = dd, uu, vv, True
        if not moved:
            step /= 2
    return d, u, v


def borders(s):
    """The four borders of a patch as functions of t in [0, 1]."""
    return [lambda t, s=s: (s.u0 + t * (s.u1 - s.u0), s.v0), lambda t, s=s: (s.u0 + t * (s.u1 - s.u0), s.v1),
            lambda t, s=s: (s.u0, s.v0 + t * (s.v1 - s.v0)), lambda t, s=s: (s.u1, s.v0 + t * (s.v1 - s.v0))]


def main():
    path, patches, limit = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    min_shared = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    surfaces = [Surface(r) for r in parameter_records(open(path).read()) if r and r[0] == "128"]
    assert len(surfaces) == patches, "%d B-spline surfaces, expected %d" % (len(surfaces), patches)
    worst, shared_most = 0.0, 0
    for a, sa in enumerate(surfaces):
        for border in borders(sa):
            p0, p1 = sa.at(*border(0)), sa.at(*border(1))
            if length(sub(p0, p1)) < 1e-9 and length(sub(p0, sa.at(*border(0.5)))) < 1e-9:
                continue  # a collapsed border
            for b, sb in enumerate(surfaces):
                if b == a:
                    continue
                shared = 0
                for k in range(1, 20):
                    u, v = border(k / 20)
                    p = sa.at(u, v)
                    d, ub, vb = closest(sb, p)
                    if d > 1e-6:
                        continue
                    shared += 1
                    na, nb = normal(sa, u, v), normal(sb, ub, vb)
                    if na is None or nb is None:
                        continue
                    c = min(1.0, abs(sum(x * y for x, y in zip(na, nb))))
                    worst = max(worst, math.degrees(math.acos(c)))
                shared_most = max(shared_most, shared)
    print("patches %d, shared border points %d, largest normal jump %.3f degrees" % (len(surfaces), shared_most, worst))
    assert shared_most >= min_shared, "no border shared by two patches (%d points)" % shared_most
    assert worst <= limit, "normal jump %.3f degrees across a shared border exceeds %.3f" % (worst, limit)


if __name__ == "__main__":
    main()
