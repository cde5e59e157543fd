#!/usr/bin/env python3
"""The sample ships' generated hulls measured against the deck and the keel they were drawn with,
from outside the program.

Runs the real executable on loftgen.geo, loftgen_fine.geo and loftgen_closed.geo (the same form
drawn by control points) at several draughts up to the deck, and on yacht_loftgen.geo near its
deck.
Each run sets the generator's draught, exports the generated lines (sections, waterlines and
buttocks), the deck curve and the bottom's curves (keel, stem, stern, flat of bottom; the
yacht's stem and stern) as DXF files, and prints the hull's volume, which must be answered. The
files are read with ezdxf, and here:
- no point of a lofted line may lie outside the deck's half-breadth at its own X by more than a
  thousandth of the depth (a local bound: the sides of a hull fair through its form curves never
  step out past the deck they rise to), nor below the bottom's lowest curve there by more;
- along the flat of side of the ships drawn through their points, which runs from the deck at
  X 28 down to Z 2 at the midship sections and up to the deck again at X 62 (the deck stands at
  Y 5 over that length), every point of the lines above the flat holds Y 5 within a thousandth of
  the beam;
- the lofted section in the plane of each drawn midship section lies on that curve within a
  thousandth of the depth, from the keel to the deck;
- a run that follows its section area curve exits 0 without a warning; where the sections cannot
  (the closed ship at 1.0 m, its stern and stem rising through the waterplane) the run must say so
  in a "Warning:" line naming the section and fail with exit code 1, and its lines must still keep
  inside the deck and above the keel.
Usage: loftgen_outline_check.py <hulvane> <documents folder> <work folder>
Exit 77 when ezdxf is missing outside CI.
"""
import bisect
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "exchange", "peer"))
from ezdxf_peer import require_ezdxf  # noqa: E402

ezdxf = require_ezdxf()

# keel at Z 0, deck at Z 6 (the yacht's at Z 8)
DEPTHS = {"yacht_loftgen.geo": 8.0}
DEPTH = 6.0
BEAM = 10.0
# The curves whose lowest point at each X is the bottom.
BOTTOMS = {"yacht_loftgen.geo": ("Stem", "Stern")}
BOTTOM = ("Keel", "Stem", "Stern", "FlatOfBottom")
# The drawn midship sections.
MIDSHIPS = {"yacht_loftgen.geo": ("Midship",)}
MIDSHIP = ("MidshipAft", "MidshipForward")
# document, draught, whether the generation must warn that its sections depart from the curve
CASES = [
    ("loftgen.geo", 2.5, False),
    # Just aft of the middle body, where the stern profile leaves the base line, its sections held
    # less than the curve asks from 1.0 to 1.7 m (and it said so) while the station there sagged
    # below its raised foot and was held there afterwards.
    ("loftgen.geo", 1.5, False),
    # Its lines keep within the deck at 1.3 m: the stations by the stem once swelled past it above
    # the draught.
    ("loftgen.geo", 1.3, False),
    # At 1.0 m its top waterline bowed 0.013 m out past the narrowing deck by the stem, between
    # stations at X 72.1 and 76.5.
    ("loftgen.geo", 1.0, False),
    ("loftgen.geo", 4.5, False),
    ("loftgen.geo", 5.9, False),
    ("loftgen_fine.geo", 2.5, False),
    ("loftgen_fine.geo", 1.5, False),
    ("loftgen_fine.geo", 1.3, False),
    ("loftgen_fine.geo", 1.0, False),
    ("loftgen_fine.geo", 4.5, False),
    # Its flat of side rises to the deck forward of the middle body: at 2.0 m the waterplane runs
    # along the flat's straight run at Z 2 and leaves it just forward of the midship section, where
    # the generation failed.
    ("loftgen_fine.geo", 2.0, False),
    ("loftgen_fine.geo", 5.5, False),
    # At 5.7 m a buttock by the stem ran 0.12 m under the stem's profile: a waterline that runs into
    # the stem between two stations swelled past the one above it.
    ("loftgen_fine.geo", 5.7, False),
    ("loftgen_closed.geo", 2.5, False),
    # At 1.5 and 1.9 m its sections where the flat of bottom begins held less than the curve asks
    # (which it said) until its design waterline passed through sections made to the curve towards
    # the stern; at 1.8 m its buttocks by the stern lay 0.015 m below the stern's profile, which
    # bulges above their chords between two stations.
    ("loftgen_closed.geo", 1.5, False),
    ("loftgen_closed.geo", 1.9, False),
    ("loftgen_closed.geo", 4.5, False),
    # At 1.0 m its top waterline bowed 0.008 m out past the deck at X 69.7; since its flat of side
    # runs up to the deck, its sections where the flat of bottom begins held a little more than the
    # curve asks (which it said) until its stations' stretches were fitted to the curve as well.
    ("loftgen_closed.geo", 1.0, False),
    # At 1.35 m its sections beside the middle body hold 2.3 % of the largest less than the curve
    # asks, which it says (exit 1); its lines still keep within the outline.
    ("loftgen_closed.geo", 1.35, True),
    # Its sides stand upright at the midship section up to the deck, which narrows forward of it:
    # at 7.95 m its design waterline, leaving the midship section along the length, stood 0.068 m
    # outside the deck at X 55 (0.019 m when it left along the deck but still bowed out).
    ("yacht_loftgen.geo", 7.95, False),
    # At 7.98 m a generation station fell 0.018 m aft of the section lofted at X 95, which took that
    # station's section as its own: its foot stood 0.009 m below the rising stem.
    ("yacht_loftgen.geo", 7.98, False),
    # At 3.9 m its waterline at Z 3 grazed the flat bottom of the station at X 14.53 and swung
    # 0.013 m under the stern's profile, while that station's bilge sagged below its raised foot.
    ("yacht_loftgen.geo", 3.9, False),
    # At 2.5 m its section lofted at the midship section (X 50) stood 0.09 m off the drawn curve
    # near the bottom, the buttocks stepped there, and the run warned that the hull beside it held
    # 1.9 % of the largest section less than the curve asks (exit 1).
    ("yacht_loftgen.geo", 2.5, False),
    # At 4.9 m its hull departed most between the curve's aft end and its first station, where no
    # station was added, and the run warned that a section held 2.9 % of the largest less than the
    # curve asks (exit 1).
    ("yacht_loftgen.geo", 4.9, False),
]
# The ships whose midship sections and flat of side pass through Y 5 (the closed ship's control
# points stand there, its curves a little inside), with the ends of the flat of side: it runs from
# the deck at X 28 to the deck at X 62, where the deck stands at Y 5, and the side above it is flat.
FLAT_SIDE = {"loftgen.geo": (28.0, 62.0), "loftgen_fine.geo": (28.0, 62.0)}


def polylines(path):
    """The curve points of every polyline of the file (not the frames of spline-fit ones)."""
    doc = ezdxf.readfile(path)
    lines = []
    for e in doc.modelspace():
        if e.dxftype() == "POLYLINE":
            lines.append([tuple(v.dxf.location) for v in e.vertices if not v.dxf.flags & 16])
    return lines


class Deck:
    """The deck's half-breadth at any X, read off its exported polyline (X rises along it)."""

    def __init__(self, points):
        points = sorted(points)
        self.x = [p[0] for p in points]
        self.y = [abs(p[1]) for p in points]

    def covers(self, x):
        return self.x[0] <= x <= self.x[-1]

    def half_breadth(self, x):
        i = min(max(bisect.bisect_left(self.x, x), 1), len(self.x) - 1)
        x0, x1 = self.x[i - 1], self.x[i]
        t = (x - x0) / (x1 - x0) if x1 > x0 else 0.0
        return self.y[i - 1] + t * (self.y[i] - self.y[i - 1])


class Bottom:
    """The form's bottom at any X: the lowest point where its keel, stem, stern and flat of bottom
    cross the station's plane, read off their exported polylines."""

    def __init__(self, lines):
        self.lines = lines

    def at(self, x):
        lowest = None
        for line in self.lines:
            for (x0, _, z0), (x1, _, z1) in zip(line, line[1:]):
                if min(x0, x1) <= x <= max(x0, x1):
                    z = z0 if x1 == x0 else z0 + (z1 - z0) * (x - x0) / (x1 - x0)
                    lowest = z if lowest is None else min(lowest, z)
        return lowest


def segment_distance(p, a, b):
    """The distance in the section's plane from point p to the chord from a to b (Y, Z pairs)."""
    dy, dz = b[0] - a[0], b[1] - a[1]
    span = dy * dy + dz * dz
    t = 0.0 if span == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dy + (p[1] - a[1]) * dz) / span))
    return ((p[0] - a[0] - t * dy) ** 2 + (p[1] - a[1] - t * dz) ** 2) ** 0.5


def stored_draught(path):
    """The draught the generator's block of the document holds."""
    for line in open(path):
        if line.startswith("Draught="):
            return float(line.split("=", 1)[1])
    return float("nan")


def run_case(hulvane, documents, work, document, draught, warns, failures):
    depth = DEPTHS.get(document, DEPTH)
    bottom_curves = BOTTOMS.get(document, BOTTOM)
    midships = MIDSHIPS.get(document, MIDSHIP)
    name = "%s_%g" % (document[:-4], draught)
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(os.path.join(documents, document), folder)
    with open(os.path.join(folder, "run.cmd"), "w") as f:
        f.write("\n".join([
            "G = CNLoftGeneration1",
            "G.DesignDraught = %g" % draught,
            "Selected.Clear",
            "G.Selected = TRUE",
            'Objects.ExportDxf("hull.dxf", TRUE)',
            "Selected.Clear",
            "Deck.Selected = TRUE",
            'Objects.ExportDxf("deck.dxf", TRUE)',
            "Selected.Clear",
        ] + ["%s.Selected = TRUE" % c for c in bottom_curves] + [
            'Objects.ExportDxf("bottom.dxf", TRUE)',
            "Selected.Clear",
        ] + ["%s.Selected = TRUE" % c for c in midships] + [
            'Objects.ExportDxf("midship.dxf", TRUE)',
        ] + (["Selected.Clear", "FlatOfSide.Selected = TRUE", 'Objects.ExportDxf("side.dxf", TRUE)']
             if document in FLAT_SIDE else []) + [
            "Print G.Hydrostatics.Volume",
        ]) + "\n")
    env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="")
    result = subprocess.run([hulvane, document, "--script", "run.cmd"], cwd=folder, env=env,
                            capture_output=True, text=True, timeout=900)
    output = result.stdout.splitlines()
    errors = [l for l in output if l.startswith("Error")]
    where = "%s at %g m" % (document, draught)
    if errors:
        failures.append("%s: %s" % (where, errors))
    # Loading generates the hull at the draught the document was saved with; at another draught,
    # its warnings come after the line that sets it.
    asked = next((i for i, l in enumerate(output) if "DesignDraught=" in l), None)
    if asked is None:
        failures.append("%s: the draught was not set" % where)
        return
    if abs(draught - stored_draught(os.path.join(documents, document))) < 1e-9:
        asked = 0
    warnings = [l for l in output[asked:] if l.startswith("Warning:")]
    warned = any(l.startswith("Warning:") for l in output)
    if warns and not any("section at X" in w for w in warnings):
        failures.append("%s: expected a warning naming a section, got %s" % (where, warnings))
    if not warns and warnings:
        failures.append("%s: expected no warning, got %s" % (where, warnings))
    if result.returncode != (1 if warned else 0):
        failures.append("%s: exit %d after %s" % (where, result.returncode, "a warning" if warned else "no warning"))
    volumes = [float(l) for l in output if l.strip().replace(".", "", 1).isdigit()]
    if not volumes or not volumes[-1] > 0:
        failures.append("%s: the hull's volume was not answered" % where)
    for exported in ("hull.dxf", "deck.dxf", "bottom.dxf", "midship.dxf"):
        if not os.path.exists(os.path.join(folder, exported)):
            failures.append("%s: %s was not written" % (where, exported))
            return
    deck_lines = polylines(os.path.join(folder, "deck.dxf"))
    if len(deck_lines) != 1 or len(deck_lines[0]) < 50:
        failures.append("%s: the deck is not one polyline of its points" % where)
        return
    deck = Deck(deck_lines[0])
    bottom_lines = polylines(os.path.join(folder, "bottom.dxf"))
    if len(bottom_lines) != len(bottom_curves):
        failures.append("%s: the bottom's curves %s are %d polylines" % (where, bottom_curves, len(bottom_lines)))
        return
    bottom = Bottom(bottom_lines)
    # The flat of side's height along the length, off its polyline.
    side = None
    if document in FLAT_SIDE:
        side_lines = polylines(os.path.join(folder, "side.dxf"))
        if len(side_lines) != 1:
            failures.append("%s: the flat of side is %d polylines" % (where, len(side_lines)))
            return
        side = sorted((x, z) for x, _, z in side_lines[0])
    lines = polylines(os.path.join(folder, "hull.dxf"))
    if len(lines) < 20:
        failures.append("%s: only %d lofted lines exported" % (where, len(lines)))
        return
    worst_out = worst_flat = worst_below = 0.0
    worst_out_at = worst_flat_at = worst_below_at = None
    measured = 0
    for line in lines:
        for x, y, z in line:
            if not deck.covers(x):
                continue
            measured += 1
            out = abs(y) - deck.half_breadth(x)
            if out > worst_out:
                worst_out, worst_out_at = out, (x, y, z)
            keel = bottom.at(x)
            if keel is not None and keel - z > worst_below:
                worst_below, worst_below_at = keel - z, (x, y, z)
            flat = False
            if side and FLAT_SIDE[document][0] < x < FLAT_SIDE[document][1] and z < depth - 1e-6:
                i = min(max(bisect.bisect_left(side, (x, z)), 1), len(side) - 1)
                (x0, z0), (x1, z1) = side[i - 1], side[i]
                flat = z >= (z0 if x1 == x0 else z0 + (z1 - z0) * (x - x0) / (x1 - x0)) + 1e-3
            if flat:
                off = abs(abs(y) - 5)
                if off > worst_flat:
                    worst_flat, worst_flat_at = off, (x, y, z)
    # Each drawn midship section against the lofted line in its plane (the section lofted there).
    midship_lines = polylines(os.path.join(folder, "midship.dxf"))
    if len(midship_lines) != len(midships):
        failures.append("%s: the midship sections %s are %d polylines" % (where, midships, len(midship_lines)))
    worst_midship = 0.0
    worst_midship_at = None
    for drawn in midship_lines:
        x = drawn[0][0]
        in_plane = [line for line in lines if all(abs(p[0] - x) < 1e-4 for p in line)]
        if not in_plane:
            failures.append("%s: no lofted section at the midship section's X %g" % (where, x))
        for line in in_plane:
            for _, y, z in line:
                off = min(segment_distance((abs(y), z), (abs(a[1]), a[2]), (abs(b[1]), b[2]))
                          for a, b in zip(drawn, drawn[1:]))
                if off > worst_midship:
                    worst_midship, worst_midship_at = off, (x, y, z)
    if worst_midship > 1e-3 * depth:
        failures.append("%s: the section lofted at the midship section stands %.4f m off it at %s"
                        % (where, worst_midship, worst_midship_at))
    if measured < 1000:
        failures.append("%s: only %d points measured" % (where, measured))
    if worst_out > 1e-3 * depth:
        failures.append("%s: a lofted line stands %.4f m outside the deck at %s" % (where, worst_out, worst_out_at))
    if worst_below > 1e-3 * depth:
        failures.append("%s: a lofted line lies %.4f m below the keel at %s" % (where, worst_below, worst_below_at))
    if worst_flat > 1e-3 * BEAM:
        failures.append("%s: the flat of side is left by %.4f m at %s" % (where, worst_flat, worst_flat_at))
    print("%s: exit %d, volume %s, %d lines, %d points, worst outside the deck %.5f m, below the keel %.5f m, off"
          " the flat %.5f m, off the midship section %.5f m"
          % (where, result.returncode, volumes[-1] if volumes else "-", len(lines), measured, worst_out, worst_below,
             worst_flat, worst_midship))


def main():
    hulvane, documents, work = sys.argv[1:4]
    failures = []
    for document, draught, warns in CASES:
        run_case(hulvane, documents, work, document, draught, warns, failures)
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
