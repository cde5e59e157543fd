#!/usr/bin/env python3
"""A hull generator asked for a target it cannot reach, checked from outside the program.

Runs the real executable on a document (or none) with a script that asks the generator for the
unreachable target and then writes the generated hull as a drawing. The run must fail (exit code
1) and say on the console what the hull reached, in a "Warning:" line. Each value the warnings name
is then measured here on the drawing:

  - a surface (the yacht, ship and Wiro hulls): its faces are cut by stations every LENGTH/400
    and by the waterplane; the section areas give the volume, its centre and the largest
    section, the waterline the length, breadth, waterplane area and its centre;
  - the lines of the initial sizing's hull form: its sections (polylines at one X) give the
    section areas, and they the volume, its centre and the largest section.

Half-section areas are the integral of the half-breadth over the height below the waterplane,
summed over every line of the station (a section may come in pieces).

    generator_target_check.py HULVANE DOCUMENT|- SCRIPT WORKDIR DRAWING DRAUGHT CHECK...

DRAUGHT is a number, or "printed": the first bare number the run printed. CHECK is
"label=expression=tolerance": the warning line whose target (or, for the initial sizing, "volume"
or "largest section") is LABEL must be present, and the value it reaches must equal the Python
EXPRESSION over the measured quantities (v volume, disp displacement, lcb, lcf, lwl, bwl, awp,
amax, cp, cm, cwp, cb, t draught) within TOLERANCE, a fraction of the measured value. A LABEL
"holds <number>" checks instead that the measured EXPRESSION is that number within TOLERANCE (a
fraction of the number). The console is kept in WORKDIR/console.txt.
"""
import os
import re
import subprocess
import sys

from dxf_hull import body, entities, faces, point

SEA_WATER = 1.025  # tonnes per cubic metre: the program's displacement of a volume


def polylines(path):
    """Every open polyline of the drawing (not the meshes) as a list of points."""
    result, current = [], None
    for kind, data in entities(path):
        if kind == "POLYLINE":
            flags = int(data.get(70, ["0"])[0])
            current = [] if not flags & (16 | 64) else None
            if current is not None:
                result.append(current)
        elif kind == "VERTEX" and current is not None:
            current.append(point(data))
        elif kind == "SEQEND":
            current = None
    return result


def wet_half_area(segments, draught):
    """The half-section area below the draught of segments (y, z) pairs: the half-breadth
    integrated over the height."""
    area = 0.0
    for (y0, z0), (y1, z1) in segments:
        if z0 > z1:
            (y0, z0), (y1, z1) = (y1, z1), (y0, z0)
        if z0 >= draught:
            continue
        if z1 > draught:
            y1 = y0 + (y1 - y0) * (draught - z0) / (z1 - z0)
            z1 = draught
        area += (abs(y0) + abs(y1)) / 2 * (z1 - z0)
    return area


def cut(corners, axis, level):
    """The segment where a planar polygon crosses the plane coordinate[axis] = level, or None."""
    crossings = []
    for k, a in enumerate(corners):
        b = corners[(k + 1) % len(corners)]
        if (a[axis] - level) * (b[axis] - level) < 0 or (a[axis] == level and b[axis] != level):
            f = (level - a[axis]) / (b[axis] - a[axis])
            crossings.append(tuple(a[c] + f * (b[c] - a[c]) for c in range(3)))
    return (crossings[0], crossings[1]) if len(crossings) >= 2 else None


def integrate(stations):
    """Volume and centre of (x, area) pairs in order of x (trapezoidal rule)."""
    v = m = 0.0
    for (x0, a0), (x1, a1) in zip(stations, stations[1:]):
        v += (x1 - x0) * (a0 + a1) / 2
        m += (x1 - x0) * (a0 * x0 + a1 * x1) / 2
    return v, (m / v if v else 0.0)


def measure_surface(all_faces, draught):
    xs = [p[0] for f in all_faces for p in f]
    x_min, x_max = min(xs), max(xs)
    count = 400
    step = (x_max - x_min) / count
    # Each face is cut only at the stations its X range spans.
    at = [[] for _ in range(count + 1)]
    for f in all_faces:
        lo, hi = min(p[0] for p in f), max(p[0] for p in f)
        for k in range(max(0, int((lo - x_min) / step)), min(count, int((hi - x_min) / step) + 1) + 1):
            at[k].append(f)
    stations = []
    for k in range(count + 1):
        x = x_min + step * k
        segments = []
        for f in at[k]:
            s = cut(f, 0, x)
            if s:
                segments.append(((s[0][1], s[0][2]), (s[1][1], s[1][2])))
        stations.append((x, 2 * wet_half_area(segments, draught)))
    v, lcb = integrate(stations)
    volume, centre = body(all_faces, draught)
    # The waterline: where the faces cross the waterplane, its half-breadth the largest at each X.
    line = [s for s in (cut(f, 2, draught) for f in all_faces) if s]
    wl_x = [p[0] for s in line for p in s]
    lwl = max(wl_x) - min(wl_x)
    bwl = 2 * max(abs(p[1]) for s in line for p in s)
    half = []
    line.sort(key=lambda s: min(s[0][0], s[1][0]))
    for k in range(count + 1):
        x = min(wl_x) + lwl * k / count
        y = 0.0
        for a, b in line:
            if min(a[0], b[0]) > x:
                break
            if (a[0] - x) * (b[0] - x) <= 0 and a[0] != b[0]:
                y = max(y, abs(a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0])))
        half.append((x, 2 * y))
    awp, lcf = integrate(half)
    amax = max(a for _, a in stations)
    return {"v": volume, "v_sections": v, "lcb": centre, "lcb_sections": lcb, "lwl": lwl, "bwl": bwl,
            "awp": awp, "lcf": lcf, "amax": amax}


def measure_sections(lines, draught):
    by_x = {}
    for line in lines:
        if len(line) < 2 or max(p[0] for p in line) - min(p[0] for p in line) > 1e-6:
            continue
        segments = [((a[1], a[2]), (b[1], b[2])) for a, b in zip(line, line[1:])]
        by_x.setdefault(round(line[0][0], 6), []).extend(segments)
    stations = sorted((x, 2 * wet_half_area(s, draught)) for x, s in by_x.items())
    v, lcb = integrate(stations)
    return {"v": v, "lcb": lcb, "amax": max(a for _, a in stations), "stations": len(stations)}


def reached_values(output):
    """The values the warnings name, by the target's label."""
    values = {}
    for line in output:
        if not line.startswith("Warning:"):
            continue
        m = re.search(r"^Warning: [^:]+: (.+) target (-?[\d.]+) not met: the (?:surface|hull) reaches (-?[\d.]+)$", line)
        if m:
            values[m.group(1)] = float(m.group(3))
        m = re.search(r"holds a volume of (-?[\d.]+)", line)
        if m:
            values["volume"] = float(m.group(1))
        m = re.search(r"largest section holds (-?[\d.]+)", line)
        if m:
            values["largest section"] = float(m.group(1))
    return values


def main():
    hulvane, document, script, folder, drawing, draught = sys.argv[1:7]
    checks = sys.argv[7:]
    folder = os.path.abspath(folder)
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, drawing)
    if os.path.exists(target):
        os.remove(target)
    command = [hulvane] + ([] if document == "-" else [document]) + ["--script", os.path.abspath(script)]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, timeout=600)
    output = run.stdout.splitlines()
    with open(os.path.join(folder, "console.txt"), "w", encoding="utf-8") as f:
        f.write(run.stdout + run.stderr)
    printed = [float(l) for l in output if re.fullmatch(r"-?\d+(\.\d*)?([eE][-+]?\d+)?", l.strip())]
    if draught == "printed":
        if not printed:
            sys.exit("the run printed no draught")
        draught = printed[0]
    draught = float(draught)
    failures = []
    if run.returncode != 1:
        failures.append("the run exited with %d, not 1" % run.returncode)
    for line in output:
        if line.startswith("Error:"):
            failures.append("the run failed a line: " + line)
    if not os.path.exists(target):
        sys.exit("\n".join(failures + ["the run wrote no drawing %s" % drawing]))
    all_faces, _ = faces(target)
    if all_faces:
        m = measure_surface(all_faces, draught)
        if abs(m["v_sections"] / m["v"] - 1) > 0.005:
            failures.append("the sections hold %.3f, the faces %.3f: the cuts are too coarse" % (m["v_sections"], m["v"]))
    else:
        m = measure_sections(polylines(target), draught)
        m["lwl"] = m["bwl"] = m["awp"] = m["lcf"] = float("nan")
    m["t"] = draught
    m["disp"] = SEA_WATER * m["v"]
    lwl, bwl = m["lwl"], m["bwl"]
    m["cp"] = m["v"] / (lwl * m["amax"]) if lwl == lwl else float("nan")
    m["cm"] = m["amax"] / (bwl * draught) if bwl == bwl else float("nan")
    m["cwp"] = m["awp"] / (lwl * bwl) if lwl == lwl else float("nan")
    m["cb"] = m["v"] / (lwl * bwl * draught) if lwl == lwl else float("nan")
    print("measured: " + ", ".join("%s %.4f" % (k, v) for k, v in sorted(m.items())))
    reached = reached_values(output)
    print("warnings: " + ", ".join("%s %.4f" % (k, v) for k, v in sorted(reached.items())))
    for check in checks:
        label, expression, tolerance = check.split("=")
        if label.startswith("holds "):
            # Not a miss: the hull holds what it was asked, and no warning names it.
            asked, value = float(label[6:]), eval(expression, {}, dict(m))
            if not abs(asked - value) <= float(tolerance) * abs(asked):
                failures.append("the hull holds %.4f (%s) where %.4f was asked" % (value, expression, asked))
            continue
        if label not in reached:
            failures.append("no warning names %s" % label)
            continue
        value = eval(expression, {}, dict(m))
        if not abs(reached[label] - value) <= float(tolerance) * abs(value):
            failures.append("%s: the warning says %.4f, the hull measures %.4f (%s)" %
                            (label, reached[label], value, expression))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
