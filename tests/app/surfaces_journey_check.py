"""Measures the journey of four hull files through the program against the files themselves.

The document read back after the imports must hold, after the polyline it had, the HullCAD net
(millimetres to metres, X from the third number, Y from the first, Z from the second, each row
reversed, its order both ways), the ShipGEN patches (nets of NP + 1 by NS + 1 points, orders equal
to those counts, NS and NP carried from patch to patch), the FastShip surfaces (Z as the companion
file says, weights, orders) and one polyline list per ArchimedesMB appendage (X the section's
position, Y the offset, Z the height, 0 for a lone offset; the list of an appendage without
sections is saved empty, and purged when the document is opened again). The surface file it wrote must hold
every surface with Z negated, open knots of its orders and its weights; the document that read
that file back must hold the same nets, orders and weights again.

    surfaces_journey_check.py INPUT_FOLDER RELOADED.geo WRITTEN.srf REIMPORTED.geo
"""
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

GEO = 5e-7  # the document writes six decimals


def geo_blocks(text):
    result = []
    for block in re.split(r"\n(?=\[)", text.replace("\r\n", "\n")):
        lines = block.strip().splitlines()
        if lines:
            result.append((lines[0], lines))
    return result


def key(lines, name, default=None):
    for line in lines:
        if line.startswith(name + "="):
            return line[len(name) + 1:]
    return default


def geo_surface(lines):
    nu, nv = int(key(lines, "NumU")), int(key(lines, "NumV"))
    start = next(i for i, l in enumerate(lines) if l.startswith("NumV=")) + 1
    rows = [[float(w) for w in l.split()] for l in lines[start:start + nu * nv]]
    net = [[rows[i * nv + j] for j in range(nv)] for i in range(nu)]
    return {"name": key(lines, "Name", ""), "orders": (int(key(lines, "OrderU")), int(key(lines, "OrderV"))), "net": net}


def geo_polylines(lines):
    result, i = [], 0
    while i < len(lines):
        if lines[i].startswith("NumPoints="):
            n = int(lines[i].split("=")[1])
            result.append([[float(w) for w in l.split()] for l in lines[i + 1:i + 1 + n]])
            i += n
        i += 1
    return result


def hullcad(path):
    lines = open(path).read().splitlines()
    order, rows, at, net = int(lines[7].split()[0]), int(lines[12].split()[0]), 13, []
    for _ in range(rows):
        count = int(lines[at].split()[0])
        points = [[float(w) for w in lines[at + 1 + k].split()[:3]] for k in range(count)]
        net.append([[c / 1000, a / 1000, b / 1000, 1.0] for a, b, c in reversed(points)])
        at += count + 1
    return [{"orders": (order, order), "net": net}]


def shipgen(path):
    patches, ns, np_, net, place = [], 0, 0, None, "out"
    for raw in open(path).read().splitlines():
        line, words = raw.strip().upper(), raw.split()
        if place == "out" and line == "PARCHE":
            place, net = "patch", None
        elif place == "patch" and line == "/PARCHE":
            if net is not None:
                patches.append({"orders": (np_ + 1, ns + 1), "net": net})
            place = "out"
        elif place == "patch" and line == "PUNTOS":
            net, place = [[[0.0, 0.0, 0.0, 1.0] for _ in range(ns + 1)] for _ in range(np_ + 1)], "points"
        elif place == "patch" and words and words[0].upper() in ("NS", "NP"):
            if words[0].upper() == "NS":
                ns = int(words[1])
            else:
                np_ = int(words[1])
        elif place == "points" and line == "/PUNTOS":
            place = "patch"
        elif place == "points" and line.startswith("("):
            i, j = (int(v) for v in line[1:line.index(")")].split(","))
            net[i][j] = [float(v) for v in line[line.index(")") + 1:].split()[:3]] + [1.0]
    return patches


def fastship(path, zsign):
    lines = [l.strip() for l in open(path).read().splitlines()]
    count, at, result = int(lines[1]), 2, []
    for _ in range(count):
        name = lines[at]
        ou, ov = (int(v) for v in lines[at + 3].split(",")[:2])
        nu, nv = (int(v) for v in lines[at + 4].split(",")[:2])
        knots = ([float(v) for v in lines[at + 5].split(",")], [float(v) for v in lines[at + 6].split(",")])
        kind = lines[at + 2]
        rows = [[float(v) for v in lines[at + 7 + k].split(",")] for k in range(nu * nv)]
        net = [[[r[0], r[1], zsign * r[2], r[3]] for r in rows[i * nv:(i + 1) * nv]] for i in range(nu)]
        result.append({"name": name, "orders": (ou, ov), "net": net, "knots": knots, "kind": kind})
        at += 7 + nu * nv
    return result


def aux_sign(path):
    sign = -1
    if os.path.exists(path):
        for line in open(path).read().splitlines():
            upper = line.strip().upper()
            if "SET-POSITIVE-Z" in upper:
                if "DOWN" in upper:
                    sign = -1
                if "UP" in upper:
                    sign = 1
    return sign


def archimedes(path):
    appendages = []
    for app in (e for e in ET.parse(path).getroot().iter() if e.tag.upper() == "APPENDAGE"):
        sections = []
        for sec in (e for e in app if e.tag.upper() == "SECTION"):
            y = next(float(e.text) for e in sec if e.tag.upper() == "YCOORD")
            words = next(e.text for e in sec if e.tag.upper() == "OFFSETS").split()
            values = [float(w) for w in words] + ([0.0] if len(words) % 2 else [])
            sections.append([[y, values[k], values[k + 1]] for k in range(0, len(values), 2)])
        appendages.append(sections)
    return appendages


def open_knots(n, k):
    return [0.0] * k + [float(v) for v in range(1, n - k + 1)] + [float(n - k + 1)] * k


def compare_nets(label, want, got, faults, tol, weights=True):
    if len(want) != len(got) or any(len(a) != len(b) for a, b in zip(want, got)):
        faults.append(f"{label}: a net of {len(got)} x {len(got[0]) if got else 0}, not {len(want)} x {len(want[0])}")
        return
    for i, (ra, rb) in enumerate(zip(want, got)):
        for j, (p, q) in enumerate(zip(ra, rb)):
            n = 4 if weights else 3
            if max(abs(p[k] - q[k]) for k in range(n)) > tol:
                faults.append(f"{label} point ({i}, {j}): {q[:n]} is not {p[:n]}")


def main(folder, reloaded_name, written_name, reimported_name):
    faults = []
    blocks = geo_blocks(open(reloaded_name).read())
    surfaces = [geo_surface(l) for k, l in blocks if k == "[TBSplineSurface]"]
    lists = [geo_polylines(l) for k, l in blocks if k == "[TPolylineList]"]
    expected = (hullcad(os.path.join(folder, "surfaces_hull.hcd")) + shipgen(os.path.join(folder, "surfaces_patches.pla")) +
                fastship(os.path.join(folder, "surfaces_hull.srf"), aux_sign(os.path.join(folder, "surfaces_hull.aux"))))
    if len(surfaces) != len(expected):
        faults.append(f"{len(surfaces)} surfaces in the document, not {len(expected)}")
    for n, (want, got) in enumerate(zip(expected, surfaces)):
        if want["orders"] != got["orders"]:
            faults.append(f"surface {n}: orders {got['orders']}, not {want['orders']}")
        if "name" in want and want["name"] != got["name"]:
            faults.append(f"surface {n}: named {got['name']!r}, not {want['name']!r}")
        compare_nets(f"surface {n}", want["net"], got["net"], faults, GEO, weights=False)
        for i, row in enumerate(want["net"]):
            for j, p in enumerate(row):
                if i < len(got["net"]) and j < len(got["net"][i]) and abs(p[3] - got["net"][i][j][3]) > 5e-4:
                    faults.append(f"surface {n} point ({i}, {j}): weight {got['net'][i][j][3]}, not {p[3]}")
    sections = archimedes(os.path.join(folder, "surfaces_hull.hll"))
    # The import adds a list for every appendage, an empty one too; opening the saved document
    # purges empty entities, as it does for every document.
    imported = os.path.join(os.path.dirname(reloaded_name), "surfaces_imported.geo")
    saved = [geo_polylines(l) for k, l in geo_blocks(open(imported).read()) if k == "[TPolylineList]"]
    if len(saved) != len(sections) or any(len(a) != len(b) for a, b in zip(saved, sections)):
        faults.append(f"the saved document holds lists of {[len(a) for a in saved]} sections, "
                      f"not {[len(a) for a in sections]}")
    sections = [s for s in sections if s]
    if len(lists) != len(sections):
        faults.append(f"{len(lists)} polyline lists, not {len(sections)}")
    for n, (want, got) in enumerate(zip(sections, lists)):
        if len(want) != len(got):
            faults.append(f"polyline list {n}: {len(got)} polylines, not {len(want)}")
            continue
        for m, (a, b) in enumerate(zip(want, got)):
            if len(a) != len(b) or any(max(abs(p[k] - q[k]) for k in range(3)) > GEO for p, q in zip(a, b)):
                faults.append(f"polyline list {n} section {m}: {b} is not {a}")
    # The written surface file: every surface in document order, unnamed ones by their place.
    written = fastship(written_name, -1)
    if len(written) != len(surfaces):
        faults.append(f"{len(written)} surfaces written, not {len(surfaces)}")
    for n, (doc, out) in enumerate(zip(surfaces, written)):
        name = doc["name"] or f"Surface{n}"
        if out["name"] != name:
            faults.append(f"written surface {n}: named {out['name']!r}, not {name!r}")
        if out["orders"] != doc["orders"] or out["kind"] != "open, open":
            faults.append(f"written surface {n}: orders {out['orders']} {out['kind']}, not {doc['orders']} open")
        nu, nv = len(doc["net"]), len(doc["net"][0])
        if out["knots"] != (open_knots(nu, doc["orders"][0]), open_knots(nv, doc["orders"][1])):
            faults.append(f"written surface {n}: knots {out['knots']}")
        compare_nets(f"written surface {n}", doc["net"], out["net"], faults, 1e-12)
    # Read back: the same nets, orders and weights.
    again = [geo_surface(l) for k, l in geo_blocks(open(reimported_name).read()) if k == "[TBSplineSurface]"]
    if len(again) != len(written):
        faults.append(f"{len(again)} surfaces read back, not {len(written)}")
    for n, (out, got) in enumerate(zip(written, again)):
        if got["name"] != out["name"] or got["orders"] != out["orders"]:
            faults.append(f"read back surface {n}: {got['name']} {got['orders']}, not {out['name']} {out['orders']}")
        compare_nets(f"read back surface {n}", out["net"], got["net"], faults, GEO)
    for fault in faults:
        print(fault)
    print(f"{len(surfaces)} surfaces, {len(lists)} polyline lists, {len(written)} surfaces written and read back:"
          f" {'faults' if faults else 'as the files say'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
