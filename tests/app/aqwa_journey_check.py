#!/usr/bin/env python3
"""Measures the panel model and line file journeys with a reading of the files of its own.

  lin <original.geo> <written.lin>        the sections of the document against the line file
  linreload <written.lin> <reloaded.geo>  the reloaded polyline list against the line file
  dat <deck.dat> <reloaded.geo>           the reloaded polygon lists against the deck's panels
"""
import sys

TOL = 1e-6


def blocks(path):
    """The entity blocks of a document: (class, lines) in file order."""
    result, current = [], None
    for raw in open(path, encoding="utf-8", errors="replace"):
        line = raw.rstrip("\r\n")
        if line.startswith("[") and line.endswith("]"):
            current = (line[1:-1], [])
            result.append(current)
        elif current is not None:
            current[1].append(line)
    return result


def polylines_of(lines):
    result, i = [], 0
    while i < len(lines):
        if lines[i].startswith("NumPoints="):
            n = int(lines[i].split("=")[1])
            result.append([tuple(float(v) for v in lines[i + 1 + k].split()) for k in range(n)])
            i += n + 1
        else:
            i += 1
    return result


def key(lines, name):
    for line in lines:
        if line.startswith(name + "="):
            return line.split("=", 1)[1]
    return None


def read_lin(path):
    result, current = [], None
    for raw in open(path):
        line = raw.rstrip("\n")
        if line == "":
            current = None
            continue
        x, y, z = (float(v) for v in line.split())
        if current is None:
            current = []
            result.append(current)
        current.append((x, y, z))
    return result


def same(p, q, tol=TOL):
    return all(abs(a - b) <= tol for a, b in zip(p, q))


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def prepared(section):
    """The section without repeated points and without points on the line through their neighbours."""
    pts = []
    for p in section:
        if not pts or not same(p, pts[-1]):
            pts.append(p)
    changed = True
    while changed and len(pts) > 2:
        changed = False
        for i in range(1, len(pts) - 1):
            a, b, c = pts[i - 1], pts[i], pts[i + 1]
            u = [b[k] - a[k] for k in range(3)]
            v = [c[k] - a[k] for k in range(3)]
            cross = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
            if max(abs(c) for c in cross) < 1e-9:
                del pts[i]
                changed = True
                break
    return pts


def check_lin(geo, lin):
    sections = [polylines_of(lines) for cls, lines in blocks(geo) if cls == "TPolylineList"][0]
    written = read_lin(lin)
    if len(written) != len(sections):
        fail("%d sections written, %d in the document" % (len(written), len(sections)))
    xs = [p[0][0] for p in written]
    if xs != sorted(xs):
        fail("sections not ordered by X: %s" % xs)
    for w in written:
        original = prepared(next(s for s in sections if abs(s[0][0] - w[0][0]) < TOL))
        if len(w) != len(original) or any(not any(same(p, q) for q in w) for p in original):
            fail("section at X %.3f: %s against %s" % (w[0][0], w, original))
        lowest = min(p[2] for p in original if abs(p[1]) < TOL)
        if abs(w[0][1]) > TOL or abs(w[0][2] - lowest) > TOL:
            fail("section at X %.3f starts at %s" % (w[0][0], w[0]))
    print("%d sections, ordered by X, each from its lowest centreline point" % len(written))


def check_linreload(lin, geo):
    written = read_lin(lin)
    lists = [polylines_of(lines) for cls, lines in blocks(geo) if cls == "TPolylineList"]
    if len(lists) != 1:
        fail("%d polyline lists in the reloaded document" % len(lists))
    got = lists[0]
    if len(got) != len(written) or any(len(a) != len(b) or not all(same(p, q) for p, q in zip(a, b))
                                       for a, b in zip(got, written)):
        fail("reloaded polylines %s differ from the line file %s" % (got, written))
    print("%d polylines read back equal" % len(got))


def read_deck(path):
    """Structures as (nodes by id, panels as lists of ids, symmetrical in X, waterline draught,
    centre of gravity id, translation) read by the cards' columns."""
    lines = [l.rstrip("\r\n") for l in open(path)]
    structures, current, deck, cg7 = {}, None, None, []
    for line in lines:
        card = line[6:10]
        if line[4:6] == "01" and card == "STRC":
            current = structures.setdefault(int(line[15:20]), {"nodes": {}, "panels": [], "symx": False, "zlwl": None})
        elif line[4:6] == "01" and len(line) >= 50 and line[6:20].strip().isdigit():
            current["nodes"][int(line[6:20])] = tuple(float(line[a:a + 10]) for a in (20, 30, 40))
        elif "ELM" in line:
            current = structures[int(line.split("ELM")[1])]
        elif card in ("QPPL", "TPPL"):
            ids = [int(v) for v in line[20:80].replace(")", " ").replace("(", " ").split()][1:]
            current["panels"].append(ids)
        elif card == "SYMX":
            current["symx"] = True
        elif card == "ZLWL":
            current["zlwl"] = float(line[20:].strip("() "))
        elif card == "PMAS" and line[4:6] == "02":
            current["cg"] = int(line[20:].replace(")", " ").replace("(", " ").split()[1])
        elif card == "ZCGE":
            cg7.append(float(line[10:].split()[0]))
    for s in sorted(structures):
        if structures[s]["zlwl"] is None:
            structures[s]["translation"] = cg7.pop(0)
    return [structures[s] for s in sorted(structures)]


def check_dat(deck, geo):
    structures = read_deck(deck)
    lists = [lines for cls, lines in blocks(geo) if cls == "TPolygonList"]
    if len(lists) != len(structures):
        fail("%d polygon lists for %d structures" % (len(lists), len(structures)))
    for n, (s, lines) in enumerate(zip(structures, lists), 1):
        count = int(key(lines, "NumberofPolygons"))
        faces = [[float(v) for v in l.split()] for l in lines[1:1 + count]]
        if len(faces) != len(s["panels"]):
            fail("structure %d: %d polygons for %d panels" % (n, len(faces), len(s["panels"])))
        for face, panel in zip(faces, s["panels"]):
            corners = [tuple(face[1 + 3 * k:4 + 3 * k]) for k in range(int(face[0]))]
            if len(corners) != len(panel) or not all(same(c, s["nodes"][i], 5e-4) for c, i in zip(corners, panel)):
                fail("structure %d: polygon %s against panel nodes %s" % (n, corners, [s["nodes"][i] for i in panel]))
        mirrored = key(lines, "Mirrored") == "TRUE"
        if mirrored != s["symx"]:
            fail("structure %d: mirrored %s, symmetrical in X %s" % (n, mirrored, s["symx"]))
        draught = s["zlwl"] if s["zlwl"] is not None else s["nodes"][s["cg"]][2] - s["translation"]
        stored = float(key(lines, "DesignDraught"))
        if abs(stored - draught) > 5e-4:
            fail("structure %d: design draught %s, expected %.4f" % (n, stored, draught))
    print("%d polygon lists match the deck's panels, symmetry and draughts" % len(lists))


if __name__ == "__main__":
    mode, first, second = sys.argv[1:4]
    {"lin": check_lin, "linreload": check_linreload, "dat": check_dat}[mode](first, second)
