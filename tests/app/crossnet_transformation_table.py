"""A table of a user's Crossnet hull transformations, each run as its own batch run of the program
on a copy of a document. Every row ends either in the hull asked for or in a refusal:

- a refusal fails the run (exit code 1) at the refused line with the message the row names; no
  state is announced after the refused line's, no message of a solver's insides ("TZtBrent",
  "BSpline.FindSpan", "Value is outside of Bracket") reaches the user, and the document on disk
  is byte for byte as it was;
- a kept change is merged back, saved and opened again, and the hull is drawn before and after
  (before: as a first change merged back left it, when the row draws that as base.dxf); both
  drawings are integrated here (dxf_hull) and the volume must have changed by the row's ratio;
  the sections hanging on the hull without defining it keep their middles between their ends.

    crossnet_transformation_table.py HULVANE DOCUMENTS_FOLDER WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys

from dxf_hull import body, clip_below, entities, faces, point, section_area

# The share of a section's area by which a body may miss what it was asked for.
BODY_SHARE = 0.005

INSIDES = ("TZtBrent", "BSpline.FindSpan", "Value is outside of Bracket", "TCFTHullVariation")

START = """T = NEW CNHullTransformation
T.Start(Hull)
D0 = T.Parameter("Displacement")
X0 = T.Parameter("LCB")
T.DisplacementTolerance(D0 * 0.002)
"""

# (name, document, draught, lines after START, refusal regex or None, volume ratio for a kept change
# or a Body for a body inserted [, shift of the LCB[, exit code of a kept change]])


class Body:
    """A parallel middle body of the length inserted at the section's X: the volume grows by the
    section's area times the length, the sections of the run (aft of the section) stay where
    they were and those of the entrance go forward by the length, both with their areas, and the
    body's sections have the section's area; each within the share asked of the area. A negative
    length is a body of that length taken out forward of the section: the volume shrinks by the
    section's area times the length, and the entrance's sections (given forward of the body) go
    aft by it."""

    def __init__(self, section, length, run, entrance, share):
        self.section, self.length, self.run, self.entrance, self.share = section, length, run, entrance, share

    def faults(self, before, after, draught):
        found = []
        # Just aft of the section: the plane through the net's own section cuts no face cleanly.
        area = section_area(before, self.section - 1e-6, draught)
        # The volume added is measured by summing the hulls' section areas at stations STATION_STEP
        # apart from the common aft end, which the body's length moves onto stations again forward
        # of it: the drawing's faces integrated whole differ with the patches' sampling, which a body
        # changes forward of it; the ship with a bulbous stem measured 0.25 (0.03 % of it) less
        # forward of a body of 2.5 so, with its sections there as they were within 0.01 %.
        start = min(p[0] for face in before for p in face)
        v0, v1 = sectional_volume(before, start, draught), sectional_volume(after, start, draught)
        print(f"body of {self.length}: volume {v0:.3f} -> {v1:.3f}, added {v1 - v0:.3f} for section area "
              f"{area:.4f} x {self.length} = {area * self.length:.3f} (faces integrated whole: "
              f"{body(before, draught)[0]:.3f} -> {body(after, draught)[0]:.3f})")
        if abs(v1 - v0 - area * self.length) > self.share * area * abs(self.length):
            found.append(f"the body added {v1 - v0:.3f}, not {area * self.length:.3f} (the section area "
                         f"{area:.4f} times {self.length})")
        stations = ([("run", x, x) for x in self.run] + [("entrance", x, x + self.length) for x in self.entrance] +
                    [("body", self.section + f * self.length, None) for f in (0.25, 0.5, 0.75) if self.length > 0])
        for part, x, moved in stations:
            a0 = area if moved is None else section_area(before, x, draught)
            a1 = section_area(after, x if moved is None else moved, draught)
            print(f"  {part} at X {x:.2f}: area {a0:.4f} -> {a1:.4f} ({a1 / a0 - 1:+.3%})")
            if abs(a1 - a0) > self.share * a0:
                found.append(f"the {part}'s section at X {x:.2f} changed its area from {a0:.4f} to {a1:.4f}")
        return found


STATION_STEP = 0.1


def sectional_volume(all_faces, start, draught):
    """The volume below the waterplane as the sum of section areas at the middles of the steps
    from start to the faces' forward end."""
    end = max(p[0] for face in all_faces for p in face)
    count = int((end - start) / STATION_STEP) + 1
    return sum(section_area(all_faces, start + (i + 0.5) * STATION_STEP, draught) for i in range(count)) * STATION_STEP


class NoWorse:
    """A refused variation of the hull drawn as base.dxf to its displacement and an LCB moved by
    the shift: what the refusal quotes as reached is a hull on the ship no farther from the targets
    than the hull it started from, as integrated here (a trial of a ship with a body that swung
    away was once quoted, 1497 t for 1269 asked and its LCB 6 m off for 0.2 asked; a trial that
    came apart can measure anything, 1.2e18 t)."""

    def __init__(self, shift):
        self.shift = shift

    def faults(self, match, folder):
        hull = faces(os.path.join(folder, "base.dxf"))[0]
        volume, x = body(hull, 2.4)
        xs = [p[0] for face in hull for p in face]
        length = max(xs) - min(xs)
        asked_d, reached_d = float(match["asked_d"]), float(match["reached_d"])
        asked_x, reached_x = float(match["asked_x"]), float(match["reached_x"])
        # The hull it started from missed the LCB asked by the shift (by the program's own measure,
        # which the drawing's integration follows within 0.1).
        start = abs(self.shift) / length
        quoted = abs(reached_d / asked_d - 1) + abs(reached_x - asked_x) / length
        print(f"LCB {self.shift:+} refused: LCB drawn {x:.3f}, asked {asked_x:.3f}; quoted {reached_d:.3f} t for "
              f"{asked_d:.3f} and LCB {reached_x:.3f}: miss {quoted:.5f} against {start:.5f} at the start")
        found = []
        if abs(x + self.shift - asked_x) > 0.1:
            found.append(f"the LCB asked {asked_x:.3f} is not the drawn hull's {x:.3f} moved by {self.shift}")
        if not min(xs) <= reached_x <= max(xs) or quoted > start + 1e-4:
            found.append(f"it quotes {reached_d:.3f} t and LCB {reached_x:.3f} as reached, farther from the targets "
                         f"({quoted:.5f}) than the hull it started from ({start:.5f})")
        return found


class BodyLength:
    """A body whose length was asked by its parameter: its keel line (CNPMBCurve) in the merged
    document is that long."""

    def __init__(self, length):
        self.length = length

    def faults(self, geo):
        found = []
        for name, points in curves(geo)[0].items():
            if name.startswith("CNPMBCurve"):
                length = points[-1][0][0] - points[0][0][0]
                print(f"  body {name} {length:.4f} long, asked {self.length}")
                if abs(length - self.length) > 1e-3:
                    found.append(f"the body is {length:.4f} long, not {self.length}")
        return found


# The entrance of the ship with a bulbous stem, the bulb's sections (X 88 to 92) included.
BULB_ENTRANCE = (50.0, 60.0, 70.0, 80.0, 85.0, 88.0, 90.0, 92.0)

NOT_MET_WITH_LCB = (r"Error: CNHullTransformation\.ChangeHydrostatics - The target was not met: displacement "
                    r"(?P<asked_d>\d+\.\d{3}) asked, (?P<reached_d>\S+) reached; LCB (?P<asked_x>\d+\.\d{3}) asked, "
                    r"(?P<reached_x>\S+) reached in table\.cmd Line 9")

ROWS = [
    ("negative body", "cnship.geo", 2.4, "T.AddPMB(-5)",
     r"Error: CNHullTransformation\.AddPMB - The length of the parallel middle body must be greater than 0 "
     r"\(-5\.000 asked\) in table\.cmd Line 6", None),
    ("body of 0", "cnship.geo", 2.4, "T.AddPMB(0)",
     r"Error: CNHullTransformation\.AddPMB - The length of the parallel middle body must be greater than 0 "
     r"\(0\.000 asked\) in table\.cmd Line 6", None),
    ("negative body by parameter after a body", "cnship.geo", 2.4, "T.AddPMB(10)\nT.ChangeParameter(\"PMB\", -3)",
     r"Error: CNHullTransformation\.ChangeParameter - The length of the parallel middle body must be greater "
     r"than 0 \(-3\.000 asked\) in table\.cmd Line 7", None),
    # The body's aft end moved behind the stern: the surface leaves the curves out that no longer
    # meet (the body's keel, the stern's) with the faces they bounded, though what is left of the
    # hull still floats with its body ends inside it; it was once kept and merged back.
    ("body end behind the stern", "cnship.geo", 2.4, "T.AddPMB(10)\nT.ChangeParameter(\"PMBA\", -50)",
     r"Error: CNHullTransformation\.ChangeParameter - Change of PMBA to -50\.000 was refused: its surface leaves "
     r"out \w+ between \[.*\] - \[.*\] in table\.cmd Line 7", None),
    ("unreachable displacement, Lackenby", "cnship.geo", 2.4, "T.EndsRule(\"Lackenby\")\nT.ChangeHydrostatics(D0 * 1.8)",
     r"Error: CNHullTransformation\.ChangeHydrostatics - The target was not met: displacement \d+\.\d{3} asked, "
     r"\d+\.\d{3} reached in table\.cmd Line 7", None),
    ("unreachable displacement, default rule", "cnship.geo", 2.4, "T.ChangeHydrostatics(D0 * 1.8)",
     r"Error: CNHullTransformation\.ChangeHydrostatics - The target was not met: displacement \d+\.\d{3} asked, "
     r"\d+\.\d{3} reached in table\.cmd Line 6", None),
    # Ten times the displacement: more than the ship displaces up to its top, and than any fuller
    # spread of its sections: refused before any trial as a condition too heavy for it. What it
    # says the ship displaces whole is measured here on its drawing (below).
    ("a displacement the ship sinks under", "cnship.geo", 2.4,
     "Objects.ExportDxf(\"original.dxf\")\nT.ChangeHydrostatics(D0 * 10)",
     r"Error: CNHullTransformation\.ChangeHydrostatics - Hull sinks in the condition: displacement "
     r"(?P<asked>\d+\.\d{3}) asked, it displaces (?P<top>\d+\.\d{3}) up to its top in table\.cmd Line 7", None),
    # An LCB 20 forward on the ship with an added body is beyond what its ends can give: the
    # refusal quotes the trial nearest the targets among those that measured a hull (the variation
    # once quoted the last trial's hull, come apart, with an aft body end at X 125.692 on a ship
    # 100 long); the reached LCB lies on the ship.
    ("LCB 20 forward on the ship with an added body", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.ChangeHydrostatics(T.Parameter(\"Displacement\"), T.Parameter(\"LCB\") + 20)",
     r"Error: CNHullTransformation\.ChangeHydrostatics - The target was not met: displacement \d+\.\d{3} asked, "
     r"\d{1,4}\.\d{3} reached; LCB \d+\.\d{3} asked, \d{1,2}\.\d{3} reached in table\.cmd Line 7", None),
    # LCBs on the ship with a body merged back (drawn as base.dxf, the document on disk as it was),
    # the displacement kept: half a percent of the length either way and 3 aft are met, the body's
    # ends inside the waterline and the sections in their order. The body's forward end drags the
    # bow's waterline along (the stem is one edge with it), so the hull answers a move of its body
    # ends almost three times over: the variation's corrections, one for one, once swung ever
    # wider until the body's ends crossed, and every LCB on a ship with a body was refused.
    ("LCB 0.5 forward on the ship with a body merged back", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\n"
     "T.ChangeHydrostatics(T.Parameter(\"Displacement\"), T.Parameter(\"LCB\") + 0.5)", None, 1.0, 0.5),
    ("LCB 0.5 aft on the ship with a body merged back", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\n"
     "T.ChangeHydrostatics(T.Parameter(\"Displacement\"), T.Parameter(\"LCB\") - 0.5)", None, 1.0, -0.5),
    ("LCB 3 aft on the ship with a body merged back", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\n"
     "T.ChangeHydrostatics(T.Parameter(\"Displacement\"), T.Parameter(\"LCB\") - 3)", None, 1.0, -3),
    # 15 forward is beyond the ends of that ship: refused with the hull nearest the targets.
    ("LCB 15 forward on the ship with a body merged back", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\n"
     "T.ChangeHydrostatics(T.Parameter(\"Displacement\"), T.Parameter(\"LCB\") + 15)", NOT_MET_WITH_LCB, NoWorse(15)),
    ("LCB beyond the hull", "cnship.geo", 2.4, "T.ChangeHydrostatics(D0, X0 + 1000)",
     r"Error: CNHullTransformation\.ChangeHydrostatics - The LCB must lie within the waterline, between X "
     r"-?\d+\.\d{3} and \d+\.\d{3} \(\d+\.\d{3} asked\) in table\.cmd Line 6", None),
    ("negative GeoSim factor", "cnship.geo", 2.4, "T.GeoSimScale(-1)",
     r"Error: CNHullTransformation\.GeoSimScale - The GeoSim scale factor must be greater than 0 \(-1\.000 asked\) "
     r"in table\.cmd Line 6", None),
    # The repo's ship has no transformation regions for its ends: the default rule changes them by
    # Lackenby's rule and meets the target.
    ("2 % more displacement, default rule", "cnship.geo", 2.4, "T.ChangeHydrostatics(D0 * 1.02)", None, 1.02),
    ("GeoSim 1.1", "cnship.geo", 2.64, "T.GeoSimScale(1.1)", None, 1.1 ** 3),
    # A body of 10 at the midship section: the deck, the only surface curve crossing the section,
    # was solved anew aft and forward of the body with end tangents along it, which narrowed the
    # run by up to 4 % of its section areas and added 3.6 % too little volume; and the surface
    # left the deck in directions spread anew over the whole deck, body included, which bulged
    # the body by 1.3 % and took 0.7 % off the entrance.
    ("body of 10", "cnship.geo", 2.4, "T.AddPMB(10)", None,
     Body(45.0, 10.0, run=(10.0, 20.0, 27.0, 35.0, 40.0), entrance=(50.0, 60.0, 70.0, 80.0), share=BODY_SHARE)),
    # The ship with a bulbous stem whose sections are tied to its stem, stern and deck by beads
    # and make its surface, its flats hanging on the midship section: a body of 10 or 2.5 leaves
    # the run, the entrance and the bulb as they were, the entrance shifted. A body once changed
    # the surface's directions along the stem, which met the body's straight keel smooth where it
    # met the stern creased, and took a run's derivative from one face's edge alone: the forward
    # patches moved by up to 0.10 (0.89 with a body of 2.5).
    ("body of 10 in the ship with a bulbous stem", "cnship_bulb_tied.geo", 2.4, "T.AddPMB(10)", None,
     Body(45.0, 10.0, run=(10.0, 20.0, 27.0, 35.0, 40.0), entrance=BULB_ENTRANCE, share=BODY_SHARE)),
    ("body of 2.5 in the ship with a bulbous stem", "cnship_bulb_tied.geo", 2.4, "T.AddPMB(2.5)", None,
     Body(45.0, 2.5, run=(10.0, 20.0, 27.0, 35.0, 40.0), entrance=BULB_ENTRANCE, share=BODY_SHARE)),
    # A body of 10 added and merged back (drawn as base.dxf), then 2 % more displacement by the
    # 1 - Cp rule, which lengthens the body: its trials once drifted from the hull before them
    # until the body's ends crossed ("664.978 reached").
    # The body merged back and taken out again by a new transformation: the ship is as it was.
    ("a body of 10 merged back and removed", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nT = NEW CNHullTransformation\nT.Start(Hull)\nT.RemovePMB", None, 1.0),
    # The same body taken out of the saved ship (drawn as base.dxf): it takes its section's area
    # times its length away, and the entrance goes back aft by its length with its sections.
    ("a body of 10 merged back and taken out by a new transformation", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\nT = NEW CNHullTransformation\nT.Start(Hull)\n"
     "T.RemovePMB", None,
     Body(45.0, -10.0, run=(10.0, 20.0, 27.0, 35.0, 40.0), entrance=(60.0, 70.0, 80.0, 90.0), share=BODY_SHARE)),
    ("2 % more displacement on the ship with an added body", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\nObjects.Save(\"base.geo\")\n"
     "T.ChangeHydrostatics(T.Parameter(\"Displacement\") * 1.02)", None, 1.02),
    # The body of 10 merged back (saved as base.geo), then lengthened to 14 by its parameter.
    ("a body of 10 merged back and lengthened to 14 by its parameter", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\nObjects.Save(\"base.geo\")\n"
     "T.ChangeParameter(\"PMB\", 14)", None, BodyLength(14)),
    # Its forward end moved 3 forward, or its aft end 2 aft, by their parameters, and the body
    # lengthened by a new transformation of the saved ship: the flats, tied to the body's aft
    # section and passing through the point where the body ends forward, are lengthened with the
    # body and stay on the hull (they once moved whole with the tie, their point at the forward
    # end left behind).
    ("a body of 10 merged back, its forward end 3 forward by its parameter", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\nObjects.Save(\"base.geo\")\n"
     "T.ChangeParameter(\"PMBF\", T.Parameter(\"PMBF\") + 3)", None, BodyLength(13)),
    ("a body of 10 merged back, its aft end 2 aft by its parameter", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\nObjects.Save(\"base.geo\")\n"
     "T.ChangeParameter(\"PMBA\", T.Parameter(\"PMBA\") - 2)", None, BodyLength(12)),
    ("a body of 10 merged back and lengthened to 14 by a new transformation", "cnship.geo", 2.4,
     "T.AddPMB(10)\nT.MergeBack\nObjects.ExportDxf(\"base.dxf\")\nObjects.Save(\"base.geo\")\n"
     "T = NEW CNHullTransformation\nT.Start(Hull)\nT.ChangeParameter(\"PMB\", 14)", None, BodyLength(14)),
    # The shallow hull's regions cannot move its LCB (their search once stopped on
    # "BSpline.FindSpan"): its ends are changed by Lackenby's rule and the LCB moves 0.5 forward.
    # Its bow face cannot be cut along the hull ("Decomposition Failed"), which makes every run on
    # it exit with 1 without an error line.
    ("LCB 0.5 forward by the regions rule on the shallow hull", "cnshallow.geo", 2.4,
     "T.EndsRule(\"Regions\")\nT.ChangeHydrostatics(D0, X0 + 0.5)", None, 1.0, 0.5, 1),
]


class Moves:
    """Where a change takes the points of the hull, for the curves hanging on it: the map of a
    point before to where it goes, and of a point after back to the point before it came from
    (a point along an inserted body back to the section it was stretched from)."""

    def __init__(self, forward, back):
        self.forward, self.back = forward, back


def body_moves(section, length):
    """A body of the length inserted at the section's X."""
    return Moves(lambda p: (p[0] + length, p[1], p[2]) if p[0] > section + 1e-4 else p,
                 lambda q: q if q[0] <= section else (section, q[1], q[2]) if q[0] < section + length
                 else (q[0] - length, q[1], q[2]))


UNCHANGED = Moves(lambda p: p, lambda q: q)

# The rows whose curves hanging on the hull (its sections tied to stern, stem and deck, its flats
# of side and bottom tied to the midship section at one point and free either side of it, across
# the body) are measured on the drawings: each must be the curve before moved as the hull moved,
# its points (the drawing's samples) taken back by the change lying on the curve before, within
# HANGING_GAP; and each tie must hold the same point of its host that it held before.
# The flats cross the body's section through a point tied to it: a body cuts them there as it cuts
# the hull's own curves; they were once stretched over the body, their points moved but their
# forward pieces 0.26 (side) and 0.42 (bottom) off the flats before moved.
HANGING_GAP = 2e-3
HANGING = {
    "body of 10": body_moves(45.0, 10.0),
    "a body of 10 merged back and removed": UNCHANGED,
    "GeoSim 1.1": Moves(lambda p: tuple(v * 1.1 for v in p), lambda q: tuple(v / 1.1 for v in q)),
}


def absurd_reached(line, document):
    """The figures a refusal quotes as reached that no hull of the ship could measure: a
    displacement not above 0 or more than ten times the one asked, an LCB outside the ship's
    points' run along X widened by a fifth of it either way (room for a body put in). A trial
    whose hull came apart once measured 1.2e18 t, and one an aft body end at X 125.692 of a ship
    100 long; a refusal quoted such trials as reached."""
    points = [p for curve in curves(document)[0].values() for p, _ in curve]
    low, high = min(p[0] for p in points), max(p[0] for p in points)
    low, high = low - (high - low) / 5, high + (high - low) / 5
    found = []
    for what, asked, reached in re.findall(r"(displacement|LCB) (\S+) asked, (\S+) reached", line):
        try:
            a, r = float(asked), float(reached)
        except ValueError:
            found.append(f"the {what} reached is no figure: {reached}")
            continue
        if what == "displacement" and not 0 < r <= 10 * a:
            found.append(f"it quotes a displacement of {reached} as reached for {asked} asked")
        if what == "LCB" and not low <= r <= high:
            found.append(f"it quotes an LCB at X {reached} as reached, off the ship (X {low:.3f} to {high:.3f})")
    return found


def curves(path, beads=False):
    """Every curve of a saved document by name: its points, each with its tie (host, index) or None
    (with beads: a bead's tie is (host, None)); and the names of the curves its surfaces are made
    of."""
    result, surface_curves, name, left, kind = {}, set(), None, 0, None
    lines = open(path, encoding="latin-1").read().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("["):
            kind = line
        elif line.startswith("Name="):
            name = line[5:]
        elif line.startswith("NumPoints=") and kind == "[TCNCurve]":
            points = []
            for k in range(int(line[10:])):
                text = lines[i + 1 + k]
                tie = re.search(r"\(Vertex (\d+) on Curve (.+)\)", text)
                bead = re.search(r"\(Bead at Address \S+ on Curve (.+)\)", text) if beads else None
                points.append((tuple(float(v) for v in text.split()[:3]),
                               (tie[2], int(tie[1])) if tie else (bead[1], None) if bead else None))
            result[name] = points
            i += int(line[10:])
        elif line.startswith("NumCurves=") and kind == "[TCNSurface]":
            count = int(line[10:])
            surface_curves.update(lines[i + 1:i + 1 + count])
            i += count
        i += 1
    return result, surface_curves


def polylines(path):
    """The drawing's plain polylines (its curves, drawn as samples and as control polygons)."""
    items, result = entities(path), []
    for i, (kind, data) in enumerate(items):
        if kind != "POLYLINE" or int(data.get(70, ["0"])[0]) & (16 | 64):
            continue
        vertices = []
        for other, values in items[i + 1:]:
            if other != "VERTEX":
                break
            vertices.append(point(values))
        result.append(vertices)
    return result


def gap(p, line):
    """The distance of the point from the polyline."""
    best = float("inf")
    for a, b in zip(line, line[1:]):
        d = [b[k] - a[k] for k in range(3)]
        dd = sum(v * v for v in d)
        t = 0 if dd == 0 else max(0, min(1, sum((p[k] - a[k]) * d[k] for k in range(3)) / dd))
        best = min(best, sum((p[k] - a[k] - t * d[k]) ** 2 for k in range(3)) ** 0.5)
    return best


def hanging_faults(moves, before_geo, after_geo, before_dxf, after_dxf):
    """The curves hanging on the hull, drawn before and after the change, against the change's
    moves: the curve after, taken back point by point, lies on the curve before, and its ends
    are those of the curve before moved; its ties hold host points where those went."""
    found = []
    before, hull = curves(before_geo)
    after, _ = curves(after_geo)
    near = lambda a, b, tol=1e-4: max(abs(x - y) for x, y in zip(a, b)) <= tol
    drawn_before, drawn_after = polylines(before_dxf), polylines(after_dxf)
    for name, points in before.items():
        if name in hull or not any(tie is not None and tie[0] in hull for _, tie in points):
            continue
        first, last = points[0][0], points[-1][0]
        # Its own points where the change takes them.
        now = [p for p, tie in after.get(name, []) if tie is None]
        for position, tie in points:
            if tie is None and not any(near(p, moves.forward(position), 1e-4) for p in now):
                found.append(f"{name}'s point at {position} is not at {moves.forward(position)} after the change")
        # The drawn curve: the densest polyline from the curve's first point to its last.
        line0 = max((l for l in drawn_before if near(l[0], first) and near(l[-1], last)), key=len, default=None)
        goal = (moves.forward(first), moves.forward(last))
        line1 = max((l for l in drawn_after if near(l[0], goal[0]) and near(l[-1], goal[1])), key=len, default=None)
        if line0 is None or len(line0) < 10:
            found.append(f"{name} is not drawn before the change")
            continue
        if line1 is None or len(line1) < 10:
            ends = [(l[0], l[-1]) for l in drawn_after if near(l[0], goal[0], 0.5) or near(l[-1], goal[1], 0.5)]
            found.append(f"{name} is not drawn from {goal[0]} to {goal[1]} after it (near there: {ends})")
            continue
        worst = max(((gap(moves.back(q), line0), q) for q in line1), default=(0, None))
        print(f"  {name}: {len(line1)} points drawn, farthest {worst[0]:.5f} off the curve before moved")
        if worst[0] > HANGING_GAP:
            found.append(f"{name} is distorted: its point {tuple(round(v, 4) for v in worst[1])} lies "
                         f"{worst[0]:.4f} off the curve before moved")
        # A tie stays a tie, at its point moved, and its host's point is there too (a body once
        # re-bound a section's tie by index to another point of the deck).
        for position, tie in points:
            if tie is None:
                continue
            goal = moves.forward(position)
            moved = [t for p, t in after.get(name, []) if near(p, goal, 1e-3)]
            tie1 = moved[0] if moved else None
            host = after.get(tie1[0], []) if tie1 else []
            held = host[tie1[1]][0] if tie1 and tie1[1] < len(host) else None
            if held is None or not near(held, goal, 1e-3):
                found.append(f"{name}'s tie on {tie[0]} at {position} is {tie1}, holding {held}, after the change, "
                             f"not a point at {goal}")
    return found


# Closer than this to the hull's drawing, a point lies on the hull (the drawing's flat faces
# stand up to 2e-3 inside the curved hull between their corners).
ON_HULL = 3e-3


def hull_distance(p, all_faces):
    """The distance of the point from the drawn hull: its nearest face, each cut into triangles."""
    def segment(a, b):
        d = [b[k] - a[k] for k in range(3)]
        dd = sum(v * v for v in d)
        t = 0 if dd == 0 else max(0, min(1, sum((p[k] - a[k]) * d[k] for k in range(3)) / dd))
        return sum((p[k] - a[k] - t * d[k]) ** 2 for k in range(3)) ** 0.5

    best = float("inf")
    for corners in all_faces:
        if min(max(c[k] for c in corners) - p[k] for k in range(3)) < -best or \
                min(p[k] - min(c[k] for c in corners) for k in range(3)) < -best:
            continue
        for i in range(1, len(corners) - 1):
            a, b, c = corners[0], corners[i], corners[i + 1]
            best = min(best, segment(a, b), segment(b, c), segment(c, a))
            u = [b[k] - a[k] for k in range(3)]
            v = [c[k] - a[k] for k in range(3)]
            w = [p[k] - a[k] for k in range(3)]
            uu, vv = sum(x * x for x in u), sum(x * x for x in v)
            uv, wu, wv = sum(u[k] * v[k] for k in range(3)), sum(w[k] * u[k] for k in range(3)), \
                sum(w[k] * v[k] for k in range(3))
            det = uu * vv - uv * uv
            if det <= 1e-24 * max(uu * vv, 1e-300):
                continue
            s_, t_ = (vv * wu - uv * wv) / det, (uu * wv - uv * wu) / det
            if s_ >= 0 and t_ >= 0 and s_ + t_ <= 1:
                best = min(best, sum((w[k] - s_ * u[k] - t_ * v[k]) ** 2 for k in range(3)) ** 0.5)
    return best


def body_ends(doc):
    """The X of the body's ends: its keel line's (CNPMBCurve) first and last points."""
    return [x for name, points in doc.items() if name.startswith("CNPMBCurve")
            for x in (points[0][0][0], points[-1][0][0])]


def tie_faults(before_geo, after_geo, before_dxf, after_dxf):
    """The curves hanging on the hull, saved before a change whose function is not known (a
    variation, a body's length by its parameter) and after it: each keeps its points (a curve an
    earlier body cut stays cut) and its ties stay ties; each own point that lay on the hull (by its
    distance from the drawing) lies on it after, one at an end of the body at that end; and each
    own point moved within the span of the moves of the curve's ties and of its points on the
    hull, coordinate by coordinate. After a body merged back and a change of unknown function, the
    flats once came back as they were before the body, 3 points instead of 8, their forward pieces
    stretched over the body; a flat tied only at the body's aft section once moved whole with that
    tie when the body was lengthened, its point at the body's forward end left 4 short of it (on
    the body still, but not at its end)."""
    found = []
    before, hull = curves(before_geo, beads=True)
    after, _ = curves(after_geo, beads=True)
    hull0, hull1 = faces(before_dxf)[0], faces(after_dxf)[0]
    ends0, ends1 = body_ends(before), body_ends(after)
    for name, points in before.items():
        if name in hull or not any(tie is not None and tie[0] in hull for _, tie in points):
            continue
        now = after.get(name, [])
        if len(now) != len(points) or [t is None for _, t in now] != [t is None for _, t in points]:
            found.append(f"{name} came back with {len(now)} points ({sum(t is not None for _, t in now)} ties), "
                         f"not {len(points)} ({sum(t is not None for _, t in points)} ties)")
            continue
        gaps = [(hull_distance(p, hull0), hull_distance(q, hull1)) if t is None else (0, 0)
                for (p, t), (q, _) in zip(points, now)]
        print(f"  {name}: own points from the hull {[f'{a:.4f} -> {b:.4f}' for a, b in gaps if a or b]}")
        for ((p, t), (q, _)), (g0, g1) in zip(zip(points, now), gaps):
            if t is not None:
                continue
            if g0 <= ON_HULL < g1:
                found.append(f"{name}'s point {p} lay on the hull; after the change it is {g1:.4f} off it at {q}")
            for k, x in enumerate(ends0):
                if g0 <= ON_HULL and abs(p[0] - x) < 1e-3 and len(ends1) == len(ends0) and abs(q[0] - ends1[k]) > 1e-3:
                    found.append(f"{name}'s point {p} at the body's end at X {x:.3f} is at X {q[0]:.3f} after the "
                                 f"change, not at that end's X {ends1[k]:.3f}")
        moves = [[q[k] - p[k] for k in range(3)] for ((p, t), (q, _)), (g0, _) in zip(zip(points, now), gaps)
                 if t is not None or g0 <= ON_HULL]
        low = [min(m[k] for m in moves) - 1e-4 for k in range(3)]
        high = [max(m[k] for m in moves) + 1e-4 for k in range(3)]
        worst = 0.0
        for (p, t), (q, _) in zip(points, now):
            if t is None:
                move = [q[k] - p[k] for k in range(3)]
                worst = max([worst] + [low[k] - move[k] for k in range(3)] + [move[k] - high[k] for k in range(3)])
        print(f"  {name}: ties and points on the hull moved by {[tuple(round(v, 3) for v in m) for m in moves]}, "
              f"own points at most {max(worst, 0):.5f} outside their span")
        if worst > 0:
            found.append(f"{name}'s own points moved up to {worst:.4f} beyond what its ties and its points on the "
                         f"hull moved")
    return found


def sections(path):
    """The points of every curve named as a section in a saved document, by name."""
    result, name, points, left = {}, None, [], 0
    for line in open(path, encoding="latin-1").read().splitlines():
        if line.startswith("Name="):
            name, points, left = line[5:], [], 0
        elif line.startswith("NumPoints="):
            left = int(line[10:])
            if name is not None and "Section" in name:
                result[name] = points
        elif left > 0:
            points.append(tuple(float(v) for v in line.split()[:3]))
            left -= 1
    return result


def distorted_sections(before, after):
    """Transverse sections whose middle left the span of their ends' X (a section's ends went with
    the hull while its middle stayed behind)."""
    found = []
    for name, points in before.items():
        xs = [p[0] for p in points]
        now = after.get(name)
        if max(xs) - min(xs) > 1e-6 or not now or len(now) != len(points):
            continue
        low, high = min(now[0][0], now[-1][0]) - 0.01, max(now[0][0], now[-1][0]) + 0.01
        outside = [p[0] for p in now[1:-1] if not low <= p[0] <= high]
        if outside:
            found.append(f"{name}: ends at X {now[0][0]:.3f} and {now[-1][0]:.3f}, middle at "
                         + ", ".join(f"{x:.3f}" for x in outside))
    return found


def waterline_ends(all_faces, draught):
    """The X of the hull's waterline ends: the run of its faces' parts below the waterplane."""
    xs = [p[0] for corners in all_faces for p in clip_below(corners, draught)]
    return min(xs), max(xs)


def body_faults(before_geo, after_geo, after_faces, draught):
    """A hull with a body, merged back: the body's keel line (CNPMBCurve, tied to the stern at its
    aft end and to the stem at its forward end) runs aft to fore inside the waterline's ends, and
    the transverse sections the document had before (curves in one X plane) keep their order."""
    found = []
    before, _ = curves(before_geo)
    after, _ = curves(after_geo)
    aft, fore = waterline_ends(after_faces, draught)
    for name, points in after.items():
        if not name.startswith("CNPMBCurve"):
            continue
        a, f = points[0][0][0], points[-1][0][0]
        print(f"  body {name} from X {a:.3f} to {f:.3f}, waterline from {aft:.3f} to {fore:.3f}")
        if not aft < a < f < fore:
            found.append(f"the body runs from X {a:.3f} to {f:.3f}, not aft to fore inside the waterline's ends "
                         f"{aft:.3f} and {fore:.3f}")
    transverse = lambda doc: {n: p[0][0][0] for n, p in doc.items()
                              if len(p) > 1 and max(q[0][0] for q in p) - min(q[0][0] for q in p) < 1e-3}
    x0, x1 = transverse(before), transverse(after)
    order0 = sorted(x0, key=x0.get)
    order1 = sorted((n for n in x1 if n in x0), key=x1.get)
    if order1 != [n for n in order0 if n in x1]:
        found.append(f"the sections are out of order: {[(n, round(x1[n], 3)) for n in order1]} (before "
                     f"{[(n, round(x0[n], 3)) for n in order0]})")
    return found


def run_row(hulvane, documents, workdir, row):
    name, document, draught, lines, refusal, ratio = row[:6]
    shift = row[6] if len(row) > 6 else None
    kept_exit = row[7] if len(row) > 7 else 0
    folder = os.path.join(workdir, re.sub(r"[^a-z0-9]+", "_", name.lower()))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(os.path.join(documents, document), folder)
    script = START + lines + "\n"
    if refusal is None:
        script = ("Objects.ExportDxf(\"original.dxf\")\n" + script +
                  "T.MergeBack\nObjects.Save(\"changed.geo\")\nObjects.Open(\"changed.geo\")\n"
                  "Objects.ExportDxf(\"changed.dxf\")\n")
    with open(os.path.join(folder, "table.cmd"), "w", encoding="utf-8") as f:
        f.write(script)
    with open(os.path.join(documents, document), "rb") as f:
        before = f.read()
    run = subprocess.run([hulvane, document, "--script", "table.cmd"], cwd=folder, capture_output=True, text=True,
                         timeout=900)
    output = run.stdout.splitlines()
    with open(os.path.join(folder, "console.txt"), "w", encoding="utf-8") as f:
        f.write(run.stdout)
    failures = []
    for inside in INSIDES:
        if inside in run.stdout:
            failures.append(f"the console shows a solver's insides: {inside}")
    if refusal is not None:
        if run.returncode != 1:
            failures.append(f"exit code {run.returncode}, expected 1")
        found = [i for i, line in enumerate(output) if re.fullmatch(refusal, line)]
        if not found:
            failures.append(f"no console line matches: {refusal}")
        elif "top" in re.compile(refusal).groupindex:
            # What the hull displaces up to its top, against its drawing integrated whole: as a
            # multiple of the displacement at the draught (a tenth of what was asked), so that the
            # water's density drops out.
            match = re.fullmatch(refusal, output[found[0]])
            hull = faces(os.path.join(folder, "original.dxf"))[0]
            whole, wet = body(hull, 1e6)[0], body(hull, draught)[0]
            said = float(match["top"]) / (float(match["asked"]) / 10)
            print(f"{name}: {said:.4f} times its displacement up to its top, {whole / wet:.4f} measured")
            if abs(said - whole / wet) > 0.005 * whole / wet:
                failures.append(f"up to its top it displaces {said:.4f} times its displacement, "
                                f"measured {whole / wet:.4f}")
        if found:
            failures += absurd_reached(output[found[0]], os.path.join(documents, document))
        if found and isinstance(ratio, NoWorse):
            failures += ratio.faults(re.fullmatch(refusal, output[found[0]]), folder)
        states = [i for i, line in enumerate(output) if line.startswith("Transformation state: ")]
        # Every state announced comes before the refused line's, and the last is a kept one.
        if found and states and states[-1] > found[0]:
            failures.append("a state was announced after the refusal")
        with open(os.path.join(folder, document), "rb") as f:
            if f.read() != before:
                failures.append("the document changed")
    else:
        errors = [line for line in output if line.startswith("Error:")]
        if run.returncode != kept_exit or errors:
            failures.append(f"exit code {run.returncode}, expected {kept_exit}; {errors}")
        else:
            # A row that merged a first change back measures the second against that hull.
            base = os.path.join(folder, "base.dxf")
            before = faces(base if os.path.exists(base) else os.path.join(folder, "original.dxf"))[0]
            after = faces(os.path.join(folder, "changed.dxf"))[0]
            v0, x0 = body(before, 2.4)
            v1, x1 = body(after, draught)
            if isinstance(ratio, Body):
                failures += ratio.faults(before, after, draught)
            elif isinstance(ratio, BodyLength):
                print(f"{name}: volume {v0:.3f} -> {v1:.3f}")
                failures += ratio.faults(os.path.join(folder, "changed.geo"))
            else:
                print(f"{name}: volume {v0:.3f} -> {v1:.3f} (ratio {v1 / v0:.5f}, asked {ratio:.5f})")
                if abs(v1 / v0 - ratio) > 0.004 * ratio:
                    failures.append(f"the volume changed by the ratio {v1 / v0:.5f}, not {ratio:.5f}")
            if name in HANGING:
                failures += hanging_faults(HANGING[name], os.path.join(documents, document),
                                           os.path.join(folder, "changed.geo"), os.path.join(folder, "original.dxf"),
                                           os.path.join(folder, "changed.dxf"))
            # The curves hanging on the hull (cnship's sections, tied to vertices of its stern,
            # stem and deck) went with it, not their ends alone.
            for fault in distorted_sections(sections(os.path.join(documents, document)),
                                            sections(os.path.join(folder, "changed.geo"))):
                failures.append("a section hanging on the hull is distorted: " + fault)
            changed_geo = os.path.join(folder, "changed.geo")
            if os.path.exists(os.path.join(folder, "base.geo")):
                failures += tie_faults(os.path.join(folder, "base.geo"), changed_geo, os.path.join(folder, "base.dxf"),
                                       os.path.join(folder, "changed.dxf"))
            if any(n.startswith("CNPMBCurve") for n in curves(changed_geo)[0]):
                failures += body_faults(os.path.join(documents, document), changed_geo, after, draught)
            if shift is not None:
                print(f"{name}: LCB {x0:.4f} -> {x1:.4f} (shift {x1 - x0:.4f}, asked {shift})")
                if abs(x1 - x0 - shift) > 0.1:
                    failures.append(f"the LCB moved by {x1 - x0:.4f}, not {shift}")
    return [f"{name}: {f}" for f in failures]


def main():
    hulvane, documents, workdir = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    failures = []
    for row in ROWS:
        failures += run_row(hulvane, documents, workdir, row)
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(ROWS)} rows: each ended in the hull asked for or in its refusal")


if __name__ == "__main__":
    main()
