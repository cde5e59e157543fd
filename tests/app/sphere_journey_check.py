"""Measures a closed Crossnet sphere network from what a batch run printed and saved: the volume
and waterplane area the run printed below each waterplane (from the program's calculation
sections of the patches) are compared here with those of the unit sphere's caps, computed here;
the half volume must be within 5 % and every other figure within the given tolerance. The figures
after reopening must equal the first ones, and the saved document must keep the surface's patch
type and its twelve curves. With SMOOTH_JOINS ("True" or "False") the saved options must, or
must not, ask for smooth joins (an eleventh field "True").

    sphere_journey_check.py CONSOLE SAVED.geo PATCH_TYPE CAP_TOLERANCE [SMOOTH_JOINS]
"""
import math
import re
import sys


def main():
    console, saved, patch_type, tolerance = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    text = open(console, encoding="utf-8").read()
    number = r"(-?[0-9.]+(?:[eE][-+]?[0-9]+)?)"
    rows = re.findall(r"^(Reopened d|D)raught " + number + " volume " + number + " waterplane " + number + "$",
                      text, re.M)
    failures = []
    if len(rows) != 4:
        failures.append(f"{len(rows)} figure lines printed, expected 4")
    first = {}
    for kind, draught, volume, area in rows:
        t, v, a = float(draught), float(volume), float(area)
        h = 1 + t
        cap = math.pi * h * h * (3 - h) / 3
        plane = math.pi * (1 - t * t)
        limit = 0.05 if t == 0 else tolerance
        print(f"draught {t:+.2f}: volume {v:.5f} against {cap:.5f} ({v / cap:.4f}), "
              f"waterplane {a:.5f} against {plane:.5f} ({a / plane:.4f})")
        if abs(v / cap - 1) > limit:
            failures.append(f"volume at draught {t} is {v}, the sphere's cap {cap}")
        if abs(a / plane - 1) > tolerance:
            failures.append(f"waterplane area at draught {t} is {a}, the sphere's {plane}")
        if kind == "D":
            first[t] = (v, a)
        elif first.get(t) != (v, a):
            failures.append(f"reopened figures {v}, {a} differ from the first {first.get(t)}")
    document = open(saved, encoding="utf-8").read()
    options = re.search(r"^\[TCNSurface\]\n(?:.*\n)*?Options=([^,\n]*)", document, re.M)
    if not options or options.group(1) != patch_type:
        failures.append(f"saved patch type {options.group(1) if options else None}, expected {patch_type}")
    if len(sys.argv) > 5:
        line = re.search(r"^\[TCNSurface\]\n(?:.*\n)*?Options=([^\n]*)", document, re.M)
        fields = line.group(1).split(",") if line else []
        smooth = len(fields) > 10 and fields[10].upper() == "TRUE"
        if smooth != (sys.argv[5] == "True"):
            failures.append(f"saved options {line.group(1) if line else None}: smooth joins {smooth}, expected {sys.argv[5]}")
    if document.count("[TCNCurve]") != 12 or "NumCurves=12" not in document:
        failures.append("the saved document does not keep the twelve arcs")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
