"""A curve drawn on the repo's Crossnet ship without any tie to it (a waterline sketched point by
point along its side) cannot follow a transformation of the hull: the merge leaves it exactly as
it was and one console line says so, naming it, so that the user learns it did not follow. A curve
far from the hull is not named. The run inserts a body of 10, merges it back, saves and opens the
document again:

- exit code 0, no error line;
- exactly one "Information:" line about curves left as they were, naming the sketch and not the
  far curve;
- the reopened document's sketch and far curve have the points they had, digit for digit, while
  the hull did change (its stem's last point went 10 forward, from X 90.5).

    crossnet_loose_curves.py HULVANE DOCUMENTS_FOLDER WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys

CURVES = """
[TCNCurve]
Name=Sketch
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
25.000000 4.800000 2.400000
40.000000 5.000000 2.400000
60.000000 5.000000 2.400000
75.000000 4.200000 2.400000

[TCNCurve]
Name=FarAway
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
300.000000 40.000000 30.000000
320.000000 40.000000 30.000000
"""

SCRIPT = """T = NEW CNHullTransformation
T.Start(Hull)
T.AddPMB(10)
T.MergeBack
Objects.Save("changed.geo")
Objects.Open("changed.geo")
"""

LINE = ("Information: Curves on the hull without a tie to it did not follow it and were left as they were: "
        "Sketch")


def points(path, name):
    """The point lines of the named curve in a saved document, as written."""
    lines = open(path, encoding="latin-1").read().splitlines()
    at = lines.index("Name=" + name)
    count = next(int(l[10:]) for l in lines[at:] if l.startswith("NumPoints="))
    start = next(i for i in range(at, len(lines)) if lines[i].startswith("NumPoints=")) + 1
    return lines[start:start + count]


def main():
    hulvane, documents, workdir = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    text = open(os.path.join(documents, "cnship.geo"), encoding="latin-1").read()
    # The curves go before the hull's surface, as a document lists its curves first.
    text = text.replace("\n[TCNSurface]", CURVES + "\n[TCNSurface]", 1)
    document = os.path.join(workdir, "sketched.geo")
    with open(document, "w", encoding="latin-1") as f:
        f.write(text)
    with open(os.path.join(workdir, "loose.cmd"), "w", encoding="utf-8") as f:
        f.write(SCRIPT)
    run = subprocess.run([hulvane, "sketched.geo", "--script", "loose.cmd"], cwd=workdir, capture_output=True,
                         text=True, timeout=600)
    print(run.stdout)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}, expected 0")
    failures += [f"an error: {l}" for l in run.stdout.splitlines() if l.startswith("Error:")]
    notes = [l for l in run.stdout.splitlines() if "left as they were" in l]
    if notes != [LINE]:
        failures.append(f"the lines about curves left as they were are {notes}, not [{LINE!r}]")
    changed = os.path.join(workdir, "changed.geo")
    if not os.path.exists(changed):
        failures.append("changed.geo was not saved")
    else:
        for name in ("Sketch", "FarAway"):
            if points(changed, name) != points(document, name):
                failures.append(f"{name} changed: {points(document, name)} -> {points(changed, name)}")
        stem = [float(v) for v in points(changed, "Stem")[-1].split()[:3]]
        if abs(stem[0] - 100.5) > 1e-3:
            failures.append(f"the stem's last point is at X {stem[0]}, not 10 forward of 90.5: the hull did not change")
    if failures:
        sys.exit("\n".join(failures))
    print("the sketch on the hull stayed as it was, and the console said so")


if __name__ == "__main__":
    main()
