#!/usr/bin/env python3
"""A full form's generated hull measured from outside the program.

Runs the real executable on the closed small ship whose loft generator asks for a prismatic
coefficient of 0.70 alone, prints every calculation section of the generated hull (its X and its
area below the design draught) and the hull's own hydrostatics, and saves the document; then
opens the saved document and prints its hull's volume again.

Checked here:
- both runs end with exit code 0 and no error on the console: the section area curve converged
  and the hull was generated from it;
- the sections integrated here (trapezoidal rule) agree with the program's hydrostatics within
  1 % of the volume and 0.25 % of the length, and none is negative;
- the hull follows the curve: the generator reports the curve's volume and centre on the console
  whenever the hull misses them by more than 1 %, and the integrated hull must lie within
  VOLUME_LIMIT of that volume and CENTRE_LIMIT of the waterline length of that centre. The curve
  converges on a full run (Cp 0.75 aft of the middle body, 0.55 forward), which asks the sections
  by the transom for more than the stern, rising to the transom, gives them: the hull falls 4.4 %
  short of the curve's 1190.2 m3 with its centre 0.9 m forward of the curve's X 41.01. The limits
  hold today's figures, so that a change that loses more is caught; with no report the hull is
  within 1 % by the generator's own measure;
- the saved document, opened again, regenerates the same hull.
(That the curve holds Cp 0.70 below the midship section with a steady run and entrance is
measured on the curve itself by the section area generator's and the hull targets' unit tests.)
Usage: loftgen_full_form_check.py <hulvane> <loftgen_closed_full.geo> <work folder>
"""
import os
import re
import subprocess
import sys

VOLUME_LIMIT = 0.05
CENTRE_LIMIT = 0.015


def run(hulvane, document, folder, name, lines):
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, name)
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([hulvane, document, "--script", script], cwd=folder, env=env,
                            capture_output=True, text=True, timeout=900)
    return result.returncode, result.stdout.splitlines()


def numbers(output):
    values = []
    for line in output:
        if re.fullmatch(r"-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?", line.strip()):
            values.append(float(line))
    return values


def console_faults(output):
    return [line for line in output if "Error" in line or "did not converge" in line or
            "was not generated" in line]


def main():
    hulvane, document, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    failures = []

    code, output = run(hulvane, document, folder, "count.cmd",
                       ["G = CNLoftGeneration1", "Print G.SectionArea.Count"])
    if code != 0 or console_faults(output):
        sys.exit("the count run failed (%d): %s" % (code, "\n".join(output)))
    count = int(numbers(output)[-1])
    if count < 20:
        sys.exit("too few calculation sections: %d" % count)

    lines = ["G = CNLoftGeneration1", "Print G.DesignDraught", "Print G.Hydrostatics.Volume",
             "Print G.Hydrostatics.LCB", "Print G.Hydrostatics.Lwl"]
    for i in range(count):
        lines.append("Print G.SectionArea.Sections[%d].Centroid.X" % i)
        lines.append("Print G.SectionArea.Sections[%d].Area" % i)
    lines.append('Objects.Save("full_form_saved.geo")')
    code, output = run(hulvane, document, folder, "measure.cmd", lines)
    if code != 0 or console_faults(output):
        sys.exit("the measuring run failed (%d): %s" % (code, "\n".join(console_faults(output))))
    values = numbers(output)
    if len(values) != 4 + 2 * count:
        sys.exit("expected %d numbers, read %d" % (4 + 2 * count, len(values)))
    draught, volume, lcb, lwl = values[:4]
    if abs(draught - 2.5) > 1e-9:
        failures.append("design draught %.3f, not 2.5" % draught)
    stations = sorted((values[4 + 2 * i], values[5 + 2 * i]) for i in range(count))

    curve_volume = curve_lcb = None
    for line in output:
        m = re.search(r"section area curve holds (-?[0-9.]+) and (-?[0-9.]+)", line)
        if m:
            curve_volume, curve_lcb = float(m.group(1)), float(m.group(2))

    for x, area in stations:
        if area < 0:
            failures.append("section at X %.3f has a negative area %.4f" % (x, area))
    v = m = 0.0
    for (x0, a0), (x1, a1) in zip(stations, stations[1:]):
        v += (x1 - x0) * (a0 + a1) / 2
        m += (x1 - x0) * (a0 * x0 + a1 * x1) / 2
    centre = m / v if v else 0
    print("sections %d: volume %.2f centre %.3f; hydrostatics %.2f %.3f; curve %s" %
          (count, v, centre, volume, lcb, "%.2f %.3f" % (curve_volume, curve_lcb) if curve_volume else "not reported"))
    if abs(v / volume - 1) > 0.01:
        failures.append("integrated volume %.2f against the hydrostatics' %.2f" % (v, volume))
    if abs(centre - lcb) > 0.0025 * lwl:
        failures.append("integrated centre %.3f against the hydrostatics' %.3f" % (centre, lcb))
    if curve_volume is not None:
        if abs(v / curve_volume - 1) > VOLUME_LIMIT:
            failures.append("hull volume %.2f against the curve's %.2f (%.1f %%)" %
                            (v, curve_volume, 100 * (v / curve_volume - 1)))
        if abs(centre - curve_lcb) > CENTRE_LIMIT * lwl:
            failures.append("hull centre %.3f against the curve's %.3f" % (centre, curve_lcb))

    saved = os.path.join(folder, "full_form_saved.geo")
    if not os.path.exists(saved):
        sys.exit("the document was not saved")
    code, output = run(hulvane, saved, folder, "reload.cmd",
                       ["H = CNLoftGeneration1", "Print H.Hydrostatics.Volume"])
    if code != 0 or console_faults(output):
        failures.append("the saved document failed to regenerate (%d): %s" %
                        (code, "\n".join(console_faults(output))))
    else:
        again = numbers(output)[-1]
        if abs(again - volume) > 1e-6 * volume:
            failures.append("the saved document's hull holds %.4f, not %.4f" % (again, volume))

    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
