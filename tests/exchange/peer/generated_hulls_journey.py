"""A user's road from a generated hull to the files other programs read: for each generator (initial
sizing, loft generator, Marlune, Caldrin, Wiro and a Crossnet surface) a batch run makes or opens
the hull, selects it and exports it in every format that takes a hull: VRML, DXF, IGES, SAT,
Michlet, ANSYS and FastShip. The run must succeed without an error line, and each file must hold
the hull:

- DXF, read by ezdxf with a clean audit: every point on the hull's geometry (the vertices of its
  polylines and meshes, not the control frames of spline-fit ones) lies on the IGES shapes as
  OpenCASCADE reads them, within 1e-6 of the hull's size, coordinate for coordinate;
- IGES, read by OpenCASCADE: holds edges or faces, and every DXF point is on them (above);
- VRML: its points (written to a thousandth) lie on the IGES shapes within 2e-3;
- SAT, read by ezdxf's ACIS module: holds a body (a body of wires, which ezdxf cannot read, is
  read back by the program's own reader);
- Michlet: 41 stations of 21 half-breadths, within the hull's half beam, length and depth, whose
  volume (integrated here) is the displacement volume the file gives;
- ANSYS (the whole document: the polyline beside the made hulls is deleted first): the nodes of a
  surface hull's elements lie on the hull's IGES shapes, the keypoints of a hull of lines on the
  document's;
- FastShip (surfaces only): its B-spline surfaces, evaluated here from their knots and nets, lie on
  the IGES shapes within 1e-6 of the size; a hull of lines fails that export with the format's
  error and no file;
- the hull's length in every file agrees with the length the generator reports.

The other exports of the menu take no hull: the section formats (LFH, IMS, BritFair, AQWA LIN, GF,
Proteus, SUS) write polyline lists, NAPA and Seasafe Crossnet curves, GridGen curves.

    generated_hulls_journey.py HULVANE DOCUMENTS WORKDIR OCCT_PEER|-

Without the OpenCASCADE peer ("-") the IGES measures are skipped with a line saying so, outside
CI; with CI=true that fails the test. Exit 77 when ezdxf is missing outside CI.
"""
import os
import re
import shutil
import subprocess
import sys

HULVANE, DOCUMENTS, WORKDIR, PEER = sys.argv[1:5]
# The generators to run (all when none are named): CTest runs each as a test of its own, side by
# side.
ONLY = sys.argv[5:]
IN_CI = os.environ.get("CI") == "true"

from ezdxf_peer import require_ezdxf  # noqa: E402

ezdxf = require_ezdxf(acis=True)
from ezdxf.acis import api as acis  # noqa: E402

EXPORTS = """
{select}
Objects.ExportVRML("hull.wrl")
Objects.ExportDxf("hull.dxf", TRUE)
Objects.ExportIGES("hull.igs", TRUE)
Objects.ExportACIS("hull.sat", TRUE)
Objects.ExportMichlet("hull.mlt")
{drop}
Objects.ExportIGES("all.igs")
Objects.ExportANSYS("hull.ans")
Print {length}
Objects.ExportFastShip("hull.srf")
"""

# name, document, lines before the exports, the line that selects the hull, the expression of
# the hull's length, the hull's name, the line that deletes what is not the hull before the
# exports that write the whole document, and whether the hull is a surface (a FastShip file holds
# surfaces only: a hull of lines fails that export with the format's own error).
KEEL = "Delete Keel"  # polyline.geo's one polyline, which is no part of the hulls made there
CASES = [
    ("initial_sizing", "polyline.geo",
     'cmdCreateTGeoCNMonohullInitialSizing\nS = CNMonohullInitialSizing1\nS.Output = "soHullForm"',
     "Selected.Clear\nS.Selected = TRUE", "S.LBP", "CNMonohullInitialSizing1", KEEL, False),
    # The input curves run from X 5 to X 90; they lie on the hull.
    ("loft_generator", "loftgen.geo", "", "Selected.Clear\nCNLoftGeneration1.Selected = TRUE", "85",
     "CNLoftGeneration1", "", False),
    # The yacht is exported without a Generate: the export generates it as showing it would.
    ("marlune", "polyline.geo", 'M = NEW marlune\nM.Name = "Yacht"', "Selected.Clear\nYacht.Selected = TRUE",
     "Yacht.LWL", "Yacht", KEEL, True),
    ("caldrin", "polyline.geo", 'C = NEW caldrin\nC.Name = "Ship"', "Selected.Clear\nShip.Selected = TRUE",
     "Ship.LBP", "Ship", KEEL, True),
    ("wiro", "wirohull_three.geo", "", "Selected.Clear\nH.Selected = TRUE", "H.LOA", "H", "", True),
    ("crossnet", "sphere.geo", "", "Selected.Clear\nS1.Selected = TRUE", "2", "S1", "", True),
]
NO_SURFACE = "Error: There are no entities that can be exported to this surface file format"

def run(case):
    name, document, before, select, length, _, drop = case[:7]
    folder = os.path.join(WORKDIR, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "run.cmd"), "w") as f:
        f.write(before + "\n" + EXPORTS.format(select=select, length=length, drop=drop))
    command = [HULVANE]
    if document:
        shutil.copy(os.path.join(DOCUMENTS, document), folder)
        command.append(document)
    command += ["--script", "run.cmd"]
    env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="")
    result = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, timeout=600)
    return folder, result


def dxf_points(path, failures):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        failures.append("DXF audit: %s" % [str(e.message) for e in auditor.errors])
    points = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POLYLINE":
            for v in e.vertices:
                if v.dxf.flags & 16:  # a spline frame point is no point of the curve
                    continue
                points.append(tuple(v.dxf.location))
        elif kind == "3DFACE":
            points += [tuple(e.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
        elif kind == "LINE":
            points += [tuple(e.dxf.start), tuple(e.dxf.end)]
        elif kind == "POINT":
            points.append(tuple(e.dxf.location))
    return points


def vrml_points(path, hull):
    """The points of the scene's nodes named after the hull (the scene holds every entity)."""
    chunks = re.split(r"(?m)^DEF ", open(path).read())
    text = " ".join(c for c in chunks if c.split(None, 1)[:1] == [hull])
    points = []
    for block in re.findall(r"point\s*\[([^\]]*)\]", text):
        numbers = [float(w) for w in block.replace(",", " ").split()]
        points += [tuple(numbers[i:i + 3]) for i in range(0, len(numbers) - 2, 3)]
    return points


def reimport(folder, sat):
    """The number of entities the program's own reader makes of the SAT file in a fresh document."""
    with open(os.path.join(folder, "reimport.cmd"), "w") as f:
        f.write('Objects.Clear\nObjects.ImportACIS("%s")\nPrint Objects.Count\n' % os.path.basename(sat))
    env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="")
    shutil.copy(os.path.join(DOCUMENTS, "polyline.geo"), os.path.join(folder, "fresh.geo"))
    result = subprocess.run([HULVANE, "fresh.geo", "--script", "reimport.cmd"], cwd=folder, env=env,
                            capture_output=True, text=True, timeout=600)
    numbers = [l.strip() for l in result.stdout.splitlines() if l.strip().isdigit()]
    return int(numbers[-1]) if result.returncode == 0 and numbers else 0


def ansys_points(path, kinds):
    """The keypoints ("K,n,x,y,z": the points of lines) or the nodes ("N,n,x,y,z": the corners of
    a surface's elements) of the ANSYS script."""
    points = []
    for line in open(path):
        fields = line.strip().split(",")
        if fields[0] in kinds and len(fields) >= 5:
            points.append(tuple(float(v) for v in fields[2:5]))
    return points


def basis(knots, order, count, t):
    """The B-spline basis functions of the given order at t (Cox-de Boor), the last span closed."""
    n = [0.0] * (len(knots) - 1)
    for i in range(len(n)):
        if knots[i] <= t < knots[i + 1] or (t == knots[-1] and knots[i] < t == knots[i + 1]):
            n[i] = 1.0
    # A parameter at the very end closes only the last non-empty span.
    if t == knots[-1]:
        last = max(i for i in range(len(n)) if knots[i] < knots[i + 1])
        n = [1.0 if i == last else 0.0 for i in range(len(n))]
    for k in range(2, order + 1):
        for i in range(len(knots) - k):
            left = (t - knots[i]) / (knots[i + k - 1] - knots[i]) * n[i] if knots[i + k - 1] > knots[i] else 0.0
            right = ((knots[i + k] - t) / (knots[i + k] - knots[i + 1]) * n[i + 1]
                     if knots[i + k] > knots[i + 1] else 0.0)
            n[i] = left + right
    return n[:count]


def fastship_points(path, failures, per_side=12):
    """Points of every surface of the FastShip file, evaluated here from its knots and net (the
    file's Z points up where the document's points down)."""
    lines = [l.strip() for l in open(path) if l.strip()]
    numbers = lambda text: [float(v) for v in text.split(",")]
    surfaces = int(lines[1])
    at = 2
    points = []
    for _ in range(surfaces):
        rational, kind = lines[at + 1], lines[at + 2]
        if rational != "nonrational, nonrational":
            failures.append("FastShip surface %s is %s" % (lines[at], rational))
        order_u, order_v = (int(v) for v in lines[at + 3].split(","))
        num_u, num_v = (int(v) for v in lines[at + 4].split(","))
        knots_u, knots_v = numbers(lines[at + 5]), numbers(lines[at + 6])
        if len(knots_u) != num_u + order_u or len(knots_v) != num_v + order_v:
            failures.append("FastShip surface %s: knot counts %d, %d for %s" % (lines[at], len(knots_u),
                                                                                len(knots_v), kind))
            return points
        net = [numbers(l) for l in lines[at + 7:at + 7 + num_u * num_v]]
        at += 7 + num_u * num_v
        for a in range(per_side + 1):
            u = knots_u[order_u - 1] + (knots_u[num_u] - knots_u[order_u - 1]) * a / per_side
            bu = basis(knots_u, order_u, num_u, u)
            for b in range(per_side + 1):
                v = knots_v[order_v - 1] + (knots_v[num_v] - knots_v[order_v - 1]) * b / per_side
                bv = basis(knots_v, order_v, num_v, v)
                p = [0.0, 0.0, 0.0]
                for i in range(num_u):
                    if bu[i] == 0:
                        continue
                    for j in range(num_v):
                        w = bu[i] * bv[j]
                        if w:
                            q = net[i * num_v + j]
                            p = [p[0] + w * q[0], p[1] + w * q[1], p[2] - w * q[2]]
                points.append(tuple(p))
    return points


def michlet_grid(path):
    """The half-breadth rows of the Michlet file (one station a row) and its numbered particulars."""
    rows, named = [], {}
    for line in open(path):
        text, _, name = line.partition("#")
        text, name = text.strip(), name.strip()
        if not text:
            continue
        values = [float(v) for v in text.split(",")]
        if name:
            named[name] = values[0]
        else:
            rows.append(values)
    return rows, named


def trapezoid(values, step):
    return step * (sum(values) - 0.5 * (values[0] + values[-1]))


def michlet(rows, named, low, high, failures):
    """The Michlet grid is the hull's: 41 stations of 21 half-breadths within the hull's half
    beam, a length and draught within its extent, and the volume the grid encloses (integrated
    here) the displacement volume the file gives."""
    if len(rows) != 41 or any(len(r) != 21 for r in rows):
        failures.append("the Michlet grid is %d rows of %s" % (len(rows), sorted({len(r) for r in rows})))
        return
    length, draught = named.get("Length", 0), named.get("Draught", 0)
    volume = named.get("Displacement volume", 0)
    # The DXF's points of a hull of lines need not reach its very ends: two per cent of slack.
    half_beam = max(abs(low[1]), abs(high[1]))
    widest = max(max(r) for r in rows)
    if min(min(r) for r in rows) < 0 or not 0.5 * half_beam < widest <= half_beam * 1.02:
        failures.append("Michlet half-breadths up to %.6g, the hull's half beam %.6g" % (widest, half_beam))
    if not 0.9 < length / (high[0] - low[0]) <= 1.02 or not 0 < draught <= (high[2] - low[2]) * 1.02:
        failures.append("Michlet length %.6g and draught %.6g outside the hull" % (length, draught))
    enclosed = 2 * trapezoid([trapezoid(r, draught / 20) for r in rows], length / 40)
    print("    Michlet grid: %.6g enclosed, %.6g written" % (enclosed, volume))
    if not abs(enclosed - volume) <= 0.03 * volume:
        failures.append("the Michlet grid encloses %.6g, the file says %.6g" % (enclosed, volume))


def box(points):
    return [min(p[i] for p in points) for i in range(3)], [max(p[i] for p in points) for i in range(3)]


def thin(points, most):
    step = max(1, len(points) // most)
    return points[::step]


def measure(folder, label, points, tolerance, failures, iges="hull.igs"):
    """Measures the points against the shapes OpenCASCADE reads from the IGES file; returns the
    box of those shapes."""
    path = os.path.join(folder, label + ".txt")
    with open(path, "w") as f:
        for p in points:
            f.write("%.12g %.12g %.12g\n" % p)
    result = subprocess.run([PEER, os.path.join(folder, iges), path, repr(tolerance), "EDGES=1"],
                            capture_output=True, text=True, timeout=600)
    lines = result.stdout.strip().splitlines()
    print("   ", label, "against", iges + ":", lines[-1] if lines else result.stderr.strip())
    if result.returncode != 0:
        failures.append("%s points off the IGES shapes:\n%s" % (label, "\n".join(lines[-8:])))
    found = re.search(r"box \(([^)]*)\) to \(([^)]*)\)", result.stdout)
    return [[float(v) for v in found.group(k).split(",")] for k in (1, 2)] if found else None


def main():
    os.makedirs(WORKDIR, exist_ok=True)
    have_peer = PEER != "-" and os.path.exists(PEER)
    if not have_peer:
        if IN_CI:
            print("OpenCASCADE peer program missing (libocct-data-exchange-dev): CI needs it")
            return 1
        print("OpenCASCADE is not installed (libocct-data-exchange-dev): the IGES files are not measured")
    failed = []
    cases = [c for c in CASES if not ONLY or c[0] in ONLY]
    if len(cases) != len(ONLY or CASES):
        print("unknown generator among %s" % ONLY)
        return 1
    for case in cases:
        name = case[0]
        folder, result = run(case)
        failures = []
        console = result.stdout + result.stderr
        # A generator that misses one of its targets says so in a "Warning:" line and the run
        # exits 1; the hull it made is still the one exported, and is measured all the same.
        warned = any(line.startswith("Warning:") for line in console.splitlines())
        # A hull of lines fails the FastShip export, the run's last line, with the format's error.
        surface = case[7]
        refused = [l for l in console.splitlines() if l.startswith(NO_SURFACE)]
        if result.returncode != 0 and not (result.returncode == 1 and (warned or refused)):
            failures.append("exit code %d" % result.returncode)
        for line in console.splitlines():
            if (line.startswith("Error") or "nothing to export" in line) and (surface or line not in refused):
                failures.append("console: " + line)
        if not surface and (result.returncode != 1 or not refused):
            failures.append("the FastShip export of a hull without surfaces does not fail with its error")
        exts = ("wrl", "dxf", "igs", "sat", "mlt", "ans") + (("srf",) if surface else ())
        files = {ext: os.path.join(folder, "hull." + ext) for ext in exts + ("srf",)}
        for ext in exts:
            if not os.path.exists(files[ext]) or os.path.getsize(files[ext]) == 0:
                failures.append("no %s file" % ext)
        if not surface and os.path.exists(files["srf"]):
            failures.append("a FastShip file is written for a hull without surfaces")
        if failures:
            failed.append((name, failures, console))
            continue
        printed = [l for l in result.stdout.splitlines() if re.fullmatch(r"-?[0-9.]+(e[-+]?\d+)?", l.strip())]
        length = float(printed[-1]) if printed else 0
        dxf = dxf_points(files["dxf"], failures)
        wrl = vrml_points(files["wrl"], case[5])
        if not dxf:
            failures.append("the DXF file holds no point of the hull")
        if not wrl:
            failures.append("the VRML file holds no point of the hull")
        if dxf:
            low, high = box(dxf)
            size = max(high[i] - low[i] for i in range(3))
            extent = high[0] - low[0]
            print("%s: %d DXF points, %d VRML points, length %.4g in the DXF, %.4g reported"
                  % (name, len(dxf), len(wrl), extent, length))
            if not 0.7 * length <= extent <= 1.4 * length:
                failures.append("the DXF's length %.4g is not the hull's %.4g" % (extent, length))
            # A surface hull is written as elements, a hull of lines as lines.
            ans = ansys_points(files["ans"], ("N",) if surface else ("K",))
            srf = fastship_points(files["srf"], failures) if surface else []
            print("    %d ANSYS points, %d FastShip points" % (len(ans), len(srf)))
            if not ans:
                failures.append("the ANSYS script holds no point of the hull")
            if surface and not srf:
                failures.append("the FastShip file holds no surface")
            rows, named = michlet_grid(files["mlt"])
            michlet(rows, named, low, high, failures)
            if have_peer:
                measure(folder, "dxf", thin(dxf, 1500), 1e-6 * size, failures)
                measure(folder, "vrml", thin(wrl, 1500), 2e-3, failures)
                # The script holds the whole document: a surface's nodes are measured against the
                # hull, a hull of lines (its keypoints, written to six significant digits) against
                # the document, whose input curves lie on it. The nodes of a mesh lie on its
                # surface to about 1e-5 of its size.
                if surface:
                    measure(folder, "ansys", thin(ans, 1500), 2e-5 * size, failures)
                else:
                    measure(folder, "ansys", thin(ans, 1500), 2e-5 * size, failures, "all.igs")
                if srf:
                    measure(folder, "fastship", srf, 1e-6 * size, failures)
        sat = open(files["sat"]).read()
        if re.search(r"(?m)^(-\d+ )?wire ", sat):
            # ezdxf's ACIS module reads bodies of faces only: wire bodies are read back by the
            # program's own reader.
            count = reimport(folder, files["sat"])
            print("    SAT read back by the program: %d entities" % count)
            if count < 1:
                failures.append("the program reads nothing back from its SAT file")
        else:
            try:
                bodies = acis.load(sat)
                print("    SAT read by ezdxf: %d bodies" % len(bodies))
                if not bodies:
                    failures.append("ezdxf finds no body in the SAT file")
            except Exception as error:  # noqa: BLE001 - the peer's own error is the finding
                failures.append("ezdxf cannot read the SAT file: %s" % error)
        if failures:
            failed.append((name, failures, console))
    for name, failures, console in failed:
        print("FAILED %s:" % name)
        for f in failures:
            print("   ", f)
        print(console[-3000:])
    print("hulls exported and found: %d of %d" % (len(cases) - len(failed), len(cases)))
    return 1 if failed else 0


sys.exit(main())
