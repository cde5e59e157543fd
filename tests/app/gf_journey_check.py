"""Compares the polyline lists of a document with those read back after it was written as a vessel
geometry file and as fairing sections and imported into another document.

The geometry file holds feet with the bow towards negative X (the export's defaults from metres):
each point (x, y, z) comes back as (-3.2808399 x, 3.2808399 y, 3.2808399 z), rounded to three
decimals, the sections in ascending X; a list lying at negative Y comes back there, named after its
part and its component with the side suffix (".P" port, ".C" mirrored to both sides).
The fairing file holds the first list's sections as they are, sorted by X, under "NONAME".

    gf_journey_check.py ORIGINAL.geo RELOADED.geo
"""
import sys

FEET = 3.2808399


def lists(text):
    """name -> (sections, mirrored); a section is a list of (x, y, z)."""
    result = {}
    for block in text.split("\n["):
        lines = block.strip().splitlines()
        if not lines or not lines[0].endswith("TPolylineList]"):
            continue
        sections = []
        i = 2
        count = int(lines[1].split("=")[1])
        for _ in range(count):
            n = int(lines[i].split("=")[1])
            sections.append([tuple(float(w) for w in l.split()) for l in lines[i + 1:i + 1 + n]])
            i += 1 + n
        keys = dict(l.split("=", 1) for l in lines[i:] if "=" in l)
        result[keys.get("Name", "")] = (sections, keys.get("Mirrored") == "TRUE")
    return result


def close(a, b, tol):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def main():
    original = lists(open(sys.argv[1]).read())
    reloaded = lists(open(sys.argv[2]).read())
    failures = []
    expected_names = {"HULL\\SHELL": ("HULL\\SHELL.C", True), "HULL\\KEEL": ("HULL\\KEEL.P", False)}
    for name, (back_name, mirrored) in expected_names.items():
        sections, _ = original[name]
        if back_name not in reloaded:
            failures.append("missing %s (have %s)" % (back_name, sorted(reloaded)))
            continue
        got, got_mirrored = reloaded[back_name]
        if got_mirrored != mirrored:
            failures.append("%s mirrored %s, expected %s" % (back_name, got_mirrored, mirrored))
        want = sorted(([(-FEET * x, FEET * y, FEET * z) for x, y, z in s] for s in sections), key=lambda s: s[-1][0])
        if len(got) != len(want):
            failures.append("%s has %d sections, expected %d" % (back_name, len(got), len(want)))
            continue
        for s_got, s_want in zip(got, want):
            for p, q in zip(s_got, s_want):
                if len(s_got) != len(s_want) or not close(p, q, 6e-4):
                    failures.append("%s point %s, expected %s" % (back_name, p, q))
    sections, _ = original["HULL\\SHELL"]
    if "NONAME" not in reloaded:
        failures.append("the fairing sections are missing")
    else:
        got, _ = reloaded["NONAME"]
        want = sorted(sections, key=lambda s: s[0][0])
        if [len(s) for s in got] != [len(s) for s in want]:
            failures.append("fairing sections of %s points, expected %s" % ([len(s) for s in got], [len(s) for s in want]))
        else:
            for s_got, s_want in zip(got, want):
                for p, q in zip(s_got, s_want):
                    if not close(p, q, 6e-4):
                        failures.append("fairing point %s, expected %s" % (p, q))
    if len(reloaded) != 3:
        failures.append("%d polyline lists, expected 3" % len(reloaded))
    for f in failures:
        print(f)
    print("%d polyline lists compared, %d failures" % (len(expected_names) + 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
