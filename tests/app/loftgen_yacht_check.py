#!/usr/bin/env python3
"""The seven-curve yacht's generated hull measured from outside the program.

Runs the real executable on the yacht's document with a macro that prints every calculation
section of the generated hull (its X and its area below the design draught) and the hull's own
hydrostatics. The sections are integrated here (trapezoidal rule): their volume and centre must
agree with the program's hydrostatics within 1 % and 0.25 % of the length, no section may
be negative, and the hull they make must hold the volume and centre of the section area curve
the generator designed for Cp 0.60 (2289.659 m3 about X 51.682, as the generator's own
integration of it gives them) within 1 % and 0.25 % of the length. The hull follows its curve within
a percent of its largest section at every station, so the runs exit 0 without a warning.
The same at 7.5 m, where the raked transom (its foot forward of the waterline's aft end) is
immersed: the sections must reach from that end to the stem, and the prismatic coefficient they
make (their volume over their largest area and the length between the first and the last) must be
the 0.60 asked for, within half a percent.
At 4.8 m, where the sections by the stem once fell 3.0 % and then 1.7 % of the largest short of the
curve, and at 1.2 m, where those forward of the midship section once fell 2.0 % short, the runs exit
0 without a warning, their sections agree with the hydrostatics and make the prismatic coefficient
asked for.
A hull that does not follow its curve within a percent (the closed small ship at 2.35 m, given as
the last two arguments) must exit 1 with one warning naming the section that departs most, what it
holds and what the curve asks there. The section it names must hold what it says (the calculation
sections either side, interpolated), and it may depart no more than 2 % of the largest section.
Usage: loftgen_yacht_check.py <hulvane> <yacht_loftgen.geo> <work folder> <missed.geo> <draught>
"""
import os
import re
import subprocess
import sys


def run(hulvane, document, folder, lines):
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, "yacht_measure.cmd")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([hulvane, document, "--script", script], cwd=folder, env=env,
                            capture_output=True, text=True, timeout=600)
    return result.returncode, result.stdout.splitlines()


def failed(code, output):
    """A run fails unless it exits 0 without a warning."""
    return code != 0 or any(l.startswith("Warning:") for l in output)


def numbers(output):
    values = []
    for line in output:
        if re.fullmatch(r"-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?", line.strip()):
            values.append(float(line))
    return values


def measure(hulvane, document, folder, settings, warned=False):
    """The hull's hydrostatics and its calculation sections (X, area), sorted by X; with warned, also
    the run's warnings, which it must have (and exit 1)."""
    def check(code, output, run_name):
        warnings = [l for l in output if l.startswith("Warning:")]
        if warned and (code != 1 or not warnings or any(l.startswith("Error") for l in output)):
            sys.exit("the %s run did not warn and exit 1 (%d): %s" % (run_name, code, "\n".join(output)))
        if not warned and failed(code, output):
            sys.exit("the %s run failed (%d): %s" % (run_name, code, "\n".join(output)))
        return warnings

    # One run prints the count of calculation sections, the hydrostatics and every section.
    lines = ["G = CNLoftGeneration1"] + settings + [
        "N = G.SectionArea.Count", "Print N", "Print G.Hydrostatics.Volume", "Print G.Hydrostatics.LCB",
        "FOR I = 0 TO N - 1", "Print G.SectionArea.Sections[I].Centroid.X", "Print G.SectionArea.Sections[I].Area",
        "NEXT I"]
    code, output = run(hulvane, document, folder, lines)
    warnings = check(code, output, "measuring")
    values = numbers(output)
    count = int(values[0]) if values else 0
    if count < 20:
        sys.exit("too few calculation sections: %d" % count)
    if len(values) != 3 + 2 * count:
        sys.exit("expected %d numbers, read %d" % (3 + 2 * count, len(values)))
    volume, lcb, sections = values[1], values[2], values[3:]
    stations = sorted(zip(sections[0::2], sections[1::2]))
    if warned:
        return volume, lcb, stations, warnings
    return volume, lcb, stations


def integrate(stations):
    v = m = 0.0
    for (x0, a0), (x1, a1) in zip(stations, stations[1:]):
        v += (x1 - x0) * (a0 + a1) / 2
        m += (x1 - x0) * (a0 * x0 + a1 * x1) / 2
    return v, (m / v if v else 0)


def prismatic(stations, v):
    """The prismatic coefficient of the sections: their volume over their largest area and the
    length between the first and the last."""
    largest = max(area for _, area in stations)
    return v / (largest * (stations[-1][0] - stations[0][0]))


def check_sections(stations, v, centre, volume, lcb, length, failures):
    for x, area in stations:
        if area < 0:
            failures.append("section at X %.3f has a negative area %.4f" % (x, area))
    if abs(v / volume - 1) > 0.01:
        failures.append("integrated volume %.2f against the hydrostatics' %.2f" % (v, volume))
    if abs(centre - lcb) > 0.0025 * length:
        failures.append("integrated centre %.3f against the hydrostatics' %.3f" % (centre, lcb))


def main():
    hulvane, document, folder, missed = (os.path.abspath(a) for a in sys.argv[1:5])
    missed_draught = sys.argv[5]
    length = 93.0  # the form's box: transom at X 7 to the stem head at X 100
    failures = []
    volume, lcb, stations = measure(hulvane, document, folder, [])
    v, centre = integrate(stations)
    print("sections %d: volume %.2f centre %.3f; hydrostatics %.2f %.3f" % (len(stations), v, centre, volume, lcb))
    check_sections(stations, v, centre, volume, lcb, length, failures)
    curve_volume, curve_centre = 2289.659, 51.682
    if abs(v / curve_volume - 1) > 0.01:
        failures.append("integrated volume %.2f against the curve's %.3f" % (v, curve_volume))
    if abs(centre - curve_centre) > 0.0025 * length:
        failures.append("integrated centre %.3f against the curve's %.3f (%.2f %% of the length)"
                        % (centre, curve_centre, 100 * abs(centre - curve_centre) / length))

    # At 7.5 m the waterline runs from the transom (X 7.14, where the transom crosses it) to the
    # stem (X 99.47): the sections must cover that length.
    volume, lcb, stations = measure(hulvane, document, folder, ["G.DesignDraught = 7.5"])
    v, centre = integrate(stations)
    wetted = [x for x, area in stations if area > 0]
    aft, fwd = min(x for x, _ in stations), max(x for x, _ in stations)
    cp = prismatic(stations, v)
    print("at 7.5: sections %d from X %.3f to %.3f: volume %.2f centre %.3f, Cp %.4f; hydrostatics %.2f %.3f"
          % (len(stations), aft, fwd, v, centre, cp, volume, lcb))
    check_sections(stations, v, centre, volume, lcb, length, failures)
    if aft > 7.2 or fwd < 99.4 or not wetted or min(wetted) > aft + 1:
        failures.append("the sections at 7.5 m run from X %.3f to %.3f, not over the waterline" % (aft, fwd))
    if abs(cp / 0.60 - 1) > 0.005:
        failures.append("the hull's prismatic coefficient at 7.5 m is %.4f, asked 0.60" % cp)

    # At 4.8 m the hull follows its curve within a percent now, its design waterline passing through
    # sections made to the curve by the ends: its sections by the stem once fell 3.0 %, and then
    # 1.7 %, of the largest short of it, and the run warned. At 1.2 m, where the keel drawn through
    # its points sags below them forward of the midship section, its sections there fell 2.0 % of
    # the largest short of it until the generator went on adding stations past one that left the
    # hull further off its curve.
    for draught in (4.8, 1.2):
        volume, lcb, stations = measure(hulvane, document, folder, ["G.DesignDraught = %g" % draught])
        v, centre = integrate(stations)
        cp = prismatic(stations, v)
        print("at %g: sections %d: volume %.2f centre %.3f, Cp %.4f; hydrostatics %.2f %.3f"
              % (draught, len(stations), v, centre, cp, volume, lcb))
        check_sections(stations, v, centre, volume, lcb, length, failures)
        if abs(cp / 0.60 - 1) > 0.005:
            failures.append("the hull's prismatic coefficient at %g m is %.4f, asked 0.60" % (draught, cp))

    # A hull that does not follow its curve within a percent says where it departs most.
    volume, lcb, stations, warnings = measure(hulvane, missed, folder, ["G.DesignDraught = %s" % missed_draught],
                                              warned=True)
    v, centre = integrate(stations)
    check_sections(stations, v, centre, volume, lcb, stations[-1][0] - stations[0][0], failures)
    said = re.search(r"section at X (-?[0-9.]+) holds (-?[0-9.]+) where the section area curve asks (-?[0-9.]+) "
                     r"\(([-+][0-9.]+) % of the largest section, ([0-9.]+)\)", " ".join(warnings))
    if len(warnings) != 1 or not said:
        failures.append("at %s m the warnings do not name one section: %s" % (missed_draught, warnings))
    else:
        x, held, asked, percent, largest = (float(g) for g in said.groups())
        print("%s at %s: sections %d: volume %.2f centre %.3f; hydrostatics %.2f %.3f; section at X %.3f holds "
              "%.3f, the curve asks %.3f (%+.2f %% of %.3f)" % (os.path.basename(missed), missed_draught,
                                                                 len(stations), v, centre, volume, lcb, x, held,
                                                                 asked, percent, largest))
        if abs(100 * (held - asked) / largest - percent) > 0.01:
            failures.append("the warning's %.2f %% is not what its areas give" % percent)
        if abs(percent) > 2.0:
            failures.append("at %s m the section at X %.3f departs %.2f %% of the largest from the curve"
                            % (missed_draught, x, percent))
        below = [s for s in stations if s[0] <= x]
        above = [s for s in stations if s[0] >= x]
        if not below or not above:
            failures.append("the section at X %.3f lies outside the calculation sections" % x)
        else:
            (x0, a0), (x1, a1) = below[-1], above[0]
            between = a0 if x1 == x0 else a0 + (a1 - a0) * (x - x0) / (x1 - x0)
            if abs(between - held) > 0.005 * largest:
                failures.append("the hull holds %.3f at X %.3f, the warning says %.3f" % (between, x, held))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
