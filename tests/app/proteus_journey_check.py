"""Measures the damage-case journey against the input files, read here on their own terms.

The first run read ORIGINAL.dam (with the hull of ORIGINAL.sus) into a document that held one
polyline, wrote it out as proteus_written.dam/.sus and saved proteus_imported.geo; the second run
read the written files into an empty document, saved proteus_reloaded.geo and wrote it out again
as proteus_again.dam/.sus.

Checked here: the hull of each document has the section file's sections and points; every
compartment of the damage-case file is a polyline list with the negated permeability, the
mirrored flag of its DAM line and its points, and belongs to the groups that number it (by the
entity made from it, also when another entity has its name); the groups keep their initial water
to one decimal; the openings join the groups they link with their direction, head and time. The
written section file's dimensions are the box of the document's polyline lists (mirrored lists on
both sides), computed here; every compartment section of a written damage-case file turns
anticlockwise at its lowest point and its point indices give back the document's order.

    proteus_journey_check.py ORIGINAL.dam ORIGINAL.sus IMPORT_FOLDER REIMPORT_FOLDER
"""
import os
import re
import sys

TOL = 5e-4
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def close(a, b, tol=TOL):
    return abs(a - b) <= tol


# --- the damage-case file

def read_dam(path):
    lines = [l.rstrip("\r\n") for l in open(path, encoding="latin-1")]
    dams, groups, openings = [], [], []
    i = 0
    while i < len(lines):
        words = lines[i].split("#")[0].split()
        if words and words[0].upper() == "DAM":
            words = lines[i].split("#")[0].split()
            name = ""
            if i > 0 and "#IOPROTEUSNAME" in lines[i - 1]:
                name = lines[i - 1].strip()[len("#IOPROTEUSNAME") + 1:]
            dam = {"name": name, "compartment": len(words) == 3, "sections": []}
            if dam["compartment"]:
                dam["mirrored"] = words[1] == "2"
                dam["permeability"] = float(words[2])
            blanks, current = 0, None
            i += 1
            while i < len(lines):
                text = lines[i].split("#")[0].strip()
                if not text:
                    blanks += 1
                    if blanks >= 2:
                        break
                    i += 1
                    continue
                w = text.split()
                if blanks == 1 and len(w) != 4:
                    break  # the line starts what follows the dam
                if blanks == 1 or current is None:
                    current = []
                    dam["sections"].append(current)
                current.append((int(w[0]), float(w[1]), float(w[2]), float(w[3])))
                blanks = 0
                i += 1
            if not dam["name"]:
                dam["name"] = ("Compartment" if dam["compartment"] else "Opening") + str(len(dams) + 1)
            dams.append(dam)
            continue
        if words and words[0].upper() == "GROUP":
            groups.append({"start": int(words[1]), "end": int(words[2]), "water": float(words[3]), "name": words[4]})
        if words and words[0].upper() == "OPENING":
            direction = {("1", "0"): "->", ("0", "1"): "<-", ("1", "1"): "<->"}.get((words[5], words[6]), "->")
            time = float(words[7]) if len(words) > 7 and re.fullmatch(r"[-+0-9.eE]+", words[7]) else 0.0
            openings.append({"dam": int(words[1]), "b": int(words[2]), "a": int(words[3]), "head": float(words[4]),
                             "direction": direction, "time": time})
        i += 1
    return dams, groups, openings


# --- the section file

def read_sus(path):
    lines = [l.rstrip("\r\n") for l in open(path, encoding="latin-1")]
    header = [float(v) for v in lines[1].split()]
    count = int(lines[2].split()[0])
    i, sections = 3, []
    for _ in range(count):
        n, x = int(lines[i].split()[0]), float(lines[i].split()[1])
        sections.append([(x, float(l.split()[0]), float(l.split()[1])) for l in lines[i + 1:i + 1 + n]])
        i += 1 + n
    return header, sections, lines


# --- the document

def read_geo(path):
    text = open(path, encoding="latin-1").read().replace("\r\n", "\n")
    entities = []
    for block in re.split(r"\n(?=\[)", text):
        lines = block.strip().splitlines()
        if not lines or not lines[0].startswith("["):
            continue
        kind = lines[0]
        entity = {"kind": kind, "lines": lines, "keys": {}}
        i = 1
        if kind in ("[TPolylineList]", "[TOpening]"):
            count = int(lines[1].split("=")[1])
            i = 2
            sections = []
            for _ in range(count):
                n = int(lines[i].split("=")[1])
                sections.append([tuple(float(v) for v in l.split()[:3]) for l in lines[i + 1:i + 1 + n]])
                i += 1 + n
            entity["sections"] = sections
        if kind == "[TOpenGroup]":
            entity["keys"]["Name"] = lines[1].split("=", 1)[1]
            np = int(lines[2].split("=")[1])
            entity["parameters"] = lines[3:3 + np]
            nm = int(lines[3 + np].split("=")[1])
            entity["members"] = lines[4 + np:4 + np + nm]
            entities.append(entity)
            continue
        for line in lines[i:]:
            if "=" in line:
                key, value = line.split("=", 1)
                entity["keys"].setdefault(key, value)
        entities.append(entity)
    return entities


def by_name(entities, kind, name):
    found = [e for e in entities if e["kind"] == kind and e["keys"].get("Name") == name]
    check(len(found) == 1, "%s %s: %d found" % (kind, name, len(found)))
    return found[0] if found else None


def permeability(entity):
    return float(entity["keys"].get("Permeability", "1"))


def same_section(actual, expected, reversed_allowed):
    if len(actual) != len(expected):
        return False
    forward = all(all(close(a, b) for a, b in zip(p, q)) for p, q in zip(actual, expected))
    backward = all(all(close(a, b) for a, b in zip(p, q)) for p, q in zip(actual, list(reversed(expected))))
    return forward or (reversed_allowed and backward)


def clockwise(points):
    """Y across, Z up: the turn at the lowest point (greatest Y among equals, the later on a tie)."""
    n = len(points) - 1
    if n >= 3 and close(points[0][0], points[-1][0], 1e-9) and close(points[0][1], points[-1][1], 1e-9):
        n -= 1
    if n < 2:
        return False
    c = 0
    for i in range(1, n + 1):
        if points[i][1] < points[c][1] or (points[i][1] == points[c][1] and points[i][0] >= points[c][0]):
            c = i
    p, q = points[n if c == 0 else c - 1], points[0 if c == n else c + 1]
    yc, zc = points[c]
    return (yc - p[0]) * (q[1] - p[1]) - (q[0] - p[0]) * (zc - p[1]) < 0


def check_document(label, geo, dams, groups, openings, hull_sections, reversed_allowed):
    lists = [e for e in geo if e["kind"] == "[TPolylineList]"]
    hull = by_name(geo, "[TPolylineList]", "Hull")
    if hull:
        check(hull["keys"].get("Mirrored") == "TRUE", label + ": the hull is mirrored")
        check(close(permeability(hull), 1.0), label + ": the hull's permeability is 1")
        check(len(hull["sections"]) == len(hull_sections), label + ": hull section count")
        for s, (a, e) in enumerate(zip(hull["sections"], hull_sections)):
            check(same_section(a, e, False), "%s: hull section %d" % (label, s))
    made = {}
    # Entities from the compartment dams follow the hull in file order.
    compartments = [d for d in dams if d["compartment"]]
    after_hull = lists[lists.index(hull) + 1:] if hull in lists else lists
    check(len(after_hull) == len(compartments), "%s: %d compartments, %d lists after the hull" %
          (label, len(compartments), len(after_hull)))
    for dam, entity in zip(compartments, after_hull):
        made[id(dam)] = entity["keys"].get("Name")
        check(close(permeability(entity), -dam["permeability"]), "%s: %s permeability" % (label, dam["name"]))
        check((entity["keys"].get("Mirrored") == "TRUE") == dam["mirrored"], "%s: %s mirrored" % (label, dam["name"]))
        check(len(entity["sections"]) == len(dam["sections"]), "%s: %s section count" % (label, dam["name"]))
        for s, (a, e) in enumerate(zip(entity["sections"], dam["sections"])):
            check(same_section(a, [p[1:] for p in e], reversed_allowed), "%s: %s section %d" % (label, dam["name"], s))
    group_entities = [e for e in geo if e["kind"] == "[TOpenGroup]"]
    check(len(group_entities) == len(groups), label + ": group count")
    for group, entity in zip(groups, group_entities):
        expected = [made.get(id(dams[k - 1])) for k in range(group["start"], group["end"] + 1)]
        check(entity["members"] == expected, "%s: group %s members %s, expected %s" %
              (label, group["name"], entity["members"], expected))
        check(entity["parameters"] == ["InitialWater=%.1f" % group["water"]],
              "%s: group %s water %s" % (label, group["name"], entity["parameters"]))
    opening_entities = [e for e in geo if e["kind"] == "[TOpening]"]
    check(len(opening_entities) == len(openings), label + ": opening count")
    names = [e["keys"]["Name"] for e in group_entities]
    for opening, entity in zip(openings, opening_entities):
        dam = dams[opening["dam"] - 1]
        side = lambda link: "Sea" if link == 0 else names[link - 1]
        check(entity["keys"].get("Name") == dam["name"], label + ": opening name")
        check(entity["keys"].get("Connection") == "%s %s %s" % (side(opening["a"]), opening["direction"], side(opening["b"])),
              "%s: opening %s connection %s" % (label, dam["name"], entity["keys"].get("Connection")))
        check(close(float(entity["keys"]["HeadOfWater"]), opening["head"]), label + ": head of water")
        check(close(float(entity["keys"]["OpeningTime"]), opening["time"]), label + ": opening time")
        for s, (a, e) in enumerate(zip(entity["sections"], dam["sections"])):
            check(same_section(a, [p[1:] for p in e], False), "%s: opening %s section %d" % (label, dam["name"], s))
    return lists


def check_written(label, folder, stem, lists, geo):
    header, sections, lines = read_sus(os.path.join(folder, stem + ".sus"))
    xs, ys, zs = [], [], []
    for entity in lists:
        for section in entity["sections"]:
            for x, y, z in section:
                xs.append(x)
                ys.append(y)
                zs.append(z)
                if entity["keys"].get("Mirrored") == "TRUE":
                    ys.append(-y)
    check(close(header[0], max(xs) - min(xs)) and close(header[1], max(ys) - min(ys)) and close(header[2], max(zs) - min(zs)),
          "%s: dimensions %s, box %s" % (label, header[:3], (max(xs) - min(xs), max(ys) - min(ys), max(zs) - min(zs))))
    check("%d 0 0 0 0" % (len(lists) - 1) in lines, label + ": ship line")
    check("C" in lines and "A" not in lines, label + ": compatibility blocks")
    dams, groups, openings = read_dam(os.path.join(folder, stem + ".dam"))
    group_entities = [e for e in geo if e["kind"] == "[TOpenGroup]"]
    for group, entity in zip(groups, group_entities):
        check(close(group["water"], float(entity["parameters"][0].split("=")[1])), label + ": written water")
    for dam in dams:
        if not dam["compartment"]:
            continue
        for section in dam["sections"]:
            indices = [p[0] for p in section]
            check(sorted(indices) == list(range(len(section))), "%s: %s indices %s" % (label, dam["name"], indices))
            if len(section) > 2:
                check(not clockwise([(p[2], p[3]) for p in section]), "%s: %s written clockwise" % (label, dam["name"]))
    return dams, groups, openings


def main():
    original_dam, original_sus, first, second = sys.argv[1:5]
    dams, groups, openings = read_dam(original_dam)
    _, hull_sections, _ = read_sus(original_sus)
    # The input's own shape: three compartments, one of them named like the hull and one after a
    # single blank line, two groups, two openings.
    check([d["name"] for d in dams] == ["Fore Tank", "Hull", "Compartment3", "Door", "Vent"], "input dams")
    imported = read_geo(os.path.join(first, "proteus_imported.geo"))
    check(any(e["keys"].get("Name") == "Existing" for e in imported), "the document's own polyline stays")
    lists = check_document("imported", imported, dams, groups, openings, hull_sections, False)
    written = check_written("written", first, "proteus_written", lists, imported)
    w_dams, w_groups, w_openings = written
    reloaded = read_geo(os.path.join(second, "proteus_reloaded.geo"))
    # The written file names the dams after the entities; the groups' water has one decimal left.
    hull = by_name(imported, "[TPolylineList]", "Hull")
    lists_again = check_document("reloaded", reloaded, w_dams, w_groups, w_openings, hull["sections"] if hull else [], True)
    check_written("again", second, "proteus_again", lists_again, reloaded)
    if failures:
        print("\n".join(failures))
        return 1
    print("damage-case journey: %d compartments, %d groups, %d openings measured" %
          (len([d for d in dams if d["compartment"]]), len(groups), len(openings)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
