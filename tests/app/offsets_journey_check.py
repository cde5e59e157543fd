"""Measures what the offsets journeys leave behind against the input files, read here on their own.

    offsets_journey_check.py import DATA_DIR RELOADED.geo
        the reloaded document holds, in order after its first entity: the measurement offsets'
        stations, the lines file's sections of more than one point, the wave-resistance grid as a
        mesh spread evenly over length and draught, the listing's stem and keel polylines and its
        "Hull" stations, and the compartment file's deck and tank as triangles.
    offsets_journey_check.py export DATA_DIR WORK_DIR
        the written lines file holds the input sections rounded to three decimals, ascending in x,
        each from its lowest point; the written offsets file holds them as they were; both read
        back into the saved document unchanged.
"""
import math
import sys

TOL = 1e-6


def blocks(path):
    """The entity blocks of a .geo file in order: (class, name, lines)."""
    result = []
    current = None
    for line in open(path).read().splitlines():
        if line.startswith("[") and line.endswith("]"):
            current = [line[1:-1], "", []]
            result.append(current)
        elif current is not None:
            if line.startswith("Name="):
                current[1] = line[5:]
            current[2].append(line)
    return result


def polylines(lines):
    """The polylines of a [TPolylineList] or [TPolyline] block."""
    result = []
    for i, line in enumerate(lines):
        if line.startswith("NumPoints="):
            n = int(line.split("=")[1])
            result.append([tuple(float(v) for v in l.split()[:3]) for l in lines[i + 1:i + 1 + n]])
    return result


def near(a, b, tol=TOL):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=tol) for x, y in zip(a, b))


def same_lines(got, expected, what, faults, tol=TOL):
    if len(got) != len(expected):
        faults.append(f"{what}: {len(got)} polylines, expected {len(expected)}")
        return
    for k, (g, e) in enumerate(zip(got, expected)):
        if len(g) != len(e) or not all(near(p, q, tol) for p, q in zip(g, e)):
            faults.append(f"{what} #{k}: {g} is not {e}")


def ims_sections(path):
    """Stations of a measurement offsets file: [(x, sid, scd, [(x, y, z, code)])]."""
    lines = open(path).read().splitlines()
    count = int(lines[3].split(",")[0])
    sections, i = [], 4
    for _ in range(count):
        f = lines[i].split(",")
        x, n = float(f[0]), int(f[1])
        points = []
        for l in lines[i + 1:i + 1 + n]:
            z, y, code = l.split(",")
            points.append((x, float(y), float(z), int(code)))
        sections.append((x, int(f[2]), int(f[3]), points))
        i += 1 + n
    return sections


def lfh_sections(path):
    """Sections of a lines file: [(x, [(x, y, z)])], with the raw texts of every number."""
    lines = open(path).read().splitlines()
    count = int(float(lines[1]))
    sections, i = [], 2
    for _ in range(count):
        x = float(lines[i].replace(",", "."))
        n = int(float(lines[i + 1]))
        points = []
        for l in lines[i + 2:i + 2 + n]:
            z, y = l.split()
            points.append((x, float(y), float(z)))
        sections.append((x, points))
        i += 2 + n
    return sections


def michlet_values(path):
    values = []
    for line in open(path).read().splitlines():
        text = line.split("#")[0].strip()
        if text:
            values.append(text)
    return values


def triangles(lines):
    result = []
    for line in lines:
        words = line.split()
        if len(words) == 10 and words[0] == "3":
            v = [float(w) for w in words[1:]]
            result.append([tuple(v[0:3]), tuple(v[3:6]), tuple(v[6:9])])
    return result


def area(tri):
    (ax, ay, az), (bx, by, bz), (cx, cy, cz) = tri
    u, v = (bx - ax, by - ay, bz - az), (cx - ax, cy - ay, cz - az)
    c = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    return 0.5 * math.sqrt(sum(k * k for k in c))


def check_import(data, reloaded):
    faults = []
    found = blocks(reloaded)[1:]
    kinds = [b[0] for b in found]
    expected_kinds = ["TPolylineList", "TPolylineList", "TMesh", "TPolyline", "TPolyline", "TPolylineList",
                      "TPolygonList", "TPolygonList"]
    if kinds != expected_kinds:
        return [f"entities {kinds}, expected {expected_kinds}"]
    ims, lfh, mesh, stem, keel, hull, deck, tank = found
    same_lines(polylines(ims[2]), [[p[:3] for p in s[3]] for s in ims_sections(f"{data}/offsets_ims.off")],
               "measurement offsets", faults)
    if lfh[1] != "LinesOne":
        faults.append(f"lines file entity named {lfh[1]}")
    same_lines(polylines(lfh[2]), [s[1] for s in lfh_sections(f"{data}/offsets_lines.lfh") if len(s[1]) > 1],
               "lines file", faults)
    # The grid: the values in reading order; stations and waterlines from index 24.
    v = michlet_values(f"{data}/offsets_hull.mlt")
    nu, nv = int(v[24]), int(v[25])
    offsets = [[float(f) for f in v[47 + i].split(",")] for i in range(nu)]
    length, draught = float(v[47 + nu + 1]), float(v[47 + nu + 2])
    rows = [tuple(float(w) for w in l.split()[:3]) for l in mesh[2] if len(l.split()) == 4]
    if f"NumU={nu}" not in mesh[2] or f"NumV={nv}" not in mesh[2] or len(rows) != nu * nv:
        faults.append(f"mesh is not {nu} by {nv}")
    else:
        for i in range(nu):
            for j in range(nv):
                want = (length * i / (nu - 1), offsets[i][j], draught * j / (nv - 1))
                if not near(rows[i * nv + j], want):
                    faults.append(f"mesh point ({i}, {j}) {rows[i * nv + j]} is not {want}")
    # The listing, read by hand.
    same_lines(polylines(stem[2]), [[(10, 0, 0), (10.2, 0, 0.5), (10.5, 0, 1)]], "stem", faults)
    same_lines(polylines(keel[2]), [[(0, 0, -0.5), (5, 0, -0.5), (10, 0, 0)]], "keel", faults)
    if (stem[1], keel[1], hull[1]) != ("STEM", "KEEL", "Hull"):
        faults.append(f"listing entities named {stem[1]}, {keel[1]}, {hull[1]}")
    same_lines(polylines(hull[2]), [[(2, 0.4, 0), (2, 0.8, 0.5), (2, 1.0, 1.0), (2, 1.1, 1.5), (2, 1.15, 2.0)],
                                    [(6, 0.5, 0), (6, 1.2, 1.0), (6, 1.3, 1.5), (6, 1.35, 2.0)]], "Hull", faults)
    # Compartments: the deck's one triangle, the tank's two covering its 2 by 1 floor.
    if (deck[1], tank[1]) != ("Deck", "FuelTank"):
        faults.append(f"compartment entities named {deck[1]}, {tank[1]}")
    d, t = triangles(deck[2]), triangles(tank[2])
    if len(d) != 1 or not math.isclose(area(d[0]), 7.5, abs_tol=1e-3):
        faults.append(f"deck triangles {d}")
    if len(t) != 2 or not math.isclose(sum(area(k) for k in t), 2.0, abs_tol=1e-3):
        faults.append(f"tank triangles {t}")
    return faults


def processed(section):
    """A section as the lines export writes it: three decimals, from its lowest point upwards."""
    points = [tuple(round(c, 3) for c in p) for p in section]
    if points[0][2] > points[-1][2]:
        points.reverse()
    return points


def check_export(data, work):
    faults = []
    original = [s[1] for s in lfh_sections(f"{data}/offsets_lines.lfh") if len(s[1]) > 1]
    expected = sorted((processed(s) for s in original), key=lambda s: s[-1][0])
    written = lfh_sections(f"{work}/offsets_out.lfh")
    same_lines([s[1] for s in written], expected, "written lines file", faults)
    for s in written:
        if min(p[2] for p in s[1]) != s[1][0][2]:
            faults.append(f"section at {s[0]} does not start at its lowest point")
    text = open(f"{work}/offsets_out.lfh").read().splitlines()
    if text[0] != "offsets_out":
        faults.append(f"title {text[0]}")
    ims = ims_sections(f"{work}/offsets_out.off")
    same_lines([[p[:3] for p in s[3]] for s in ims], original, "written offsets file", faults, 1e-4)
    if any(s[1] or s[2] for s in ims):
        faults.append("new sections carry identifiers")
    lists = [b for b in blocks(f"{work}/offsets_roundtrip.geo") if b[0] == "TPolylineList"]
    if len(lists) != 3:
        return faults + [f"{len(lists)} section lists saved, expected 3"]
    same_lines(polylines(lists[0][2]), original, "sections read", faults)
    same_lines(polylines(lists[1][2]), original, "offsets file read back", faults, 1e-4)
    same_lines(polylines(lists[2][2]), expected, "lines file read back", faults)
    return faults


def main(mode, data, target):
    faults = check_import(data, target) if mode == "import" else check_export(data, target)
    for f in faults:
        print(f)
    if not faults:
        print("offsets measured: all as the input files give")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
