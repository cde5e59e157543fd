"""A rational B-spline read from an IGES file keeps its shape: the program imports a file holding
a rational quarter-circle arc and a rational patch that is one eighth of the unit sphere, saves
the document and writes it out again as IGES. Each rational form must have been replaced by a
non-rational B-spline (the written entities carry equal weights) with one "Information:" line
naming the deviation reached, and each must lie within a millionth of the model's size of the
exact rational form, sampled here from the source file's own control points and weights.

    rational_journey_check.py HULVANE DATA_FOLDER WORKDIR
"""
import math
import os
import re
import shutil
import subprocess
import sys


def iges_entities(path):
    """Every (type, parameter list) of an IGES file's parameter section."""
    lines = open(path).read().splitlines()
    text, pointer = {}, {}
    for l in lines:
        if len(l) >= 73 and l[72] == "P":
            de = int(l[64:72])
            text[de] = text.get(de, "") + l[:64]
    result = []
    for de in sorted(text):
        words = text[de].strip().rstrip(";").replace(";", "").split(",")
        result.append((int(words[0]), [float(w) for w in words[1:] if w.strip()]))
    return result


def basis(p, knots, u):
    """All basis values of degree p at u (Cox-de Boor, the last span closed)."""
    n = len(knots) - p - 1
    N = [0.0] * (len(knots) - 1)
    for i in range(len(knots) - 1):
        if knots[i] <= u < knots[i + 1] or (u == knots[-1] and knots[i] < knots[i + 1] == knots[-1]):
            N[i] = 1.0
    for d in range(1, p + 1):
        for i in range(len(knots) - 1 - d):
            a = (u - knots[i]) / (knots[i + d] - knots[i]) * N[i] if knots[i + d] > knots[i] else 0
            b = (knots[i + d + 1] - u) / (knots[i + d + 1] - knots[i + 1]) * N[i + 1] if knots[i + d + 1] > knots[i + 1] else 0
            N[i] = a + b
    return N[:n]


def curve(params):
    k, m = int(params[0]), int(params[1])
    at = 6
    knots = params[at:at + k + m + 2]
    at += k + m + 2
    weights = params[at:at + k + 1]
    at += k + 1
    points = [tuple(params[at + 3 * i:at + 3 * i + 3]) for i in range(k + 1)]
    at += 3 * (k + 1)
    u0, u1 = params[at], params[at + 1]
    return dict(p=m, knots=knots, w=weights, pts=points, range=(u0, u1), polynomial=int(params[4]))


def surface(params):
    k1, k2, m1, m2 = (int(v) for v in params[:4])
    at = 9
    ku = params[at:at + k1 + m1 + 2]
    at += k1 + m1 + 2
    kv = params[at:at + k2 + m2 + 2]
    at += k2 + m2 + 2
    count = (k1 + 1) * (k2 + 1)
    weights = params[at:at + count]
    at += count
    points = [tuple(params[at + 3 * i:at + 3 * i + 3]) for i in range(count)]
    at += 3 * count
    return dict(pu=m1, pv=m2, ku=ku, kv=kv, nu=k1 + 1, w=weights, pts=points,
                range=tuple(params[at:at + 4]), polynomial=int(params[6]))


def curve_point(c, u):
    N = basis(c["p"], c["knots"], u)
    s = [0.0] * 4
    for i, n in enumerate(N):
        f = n * c["w"][i]
        for j in range(3):
            s[j] += f * c["pts"][i][j]
        s[3] += f
    return [v / s[3] for v in s[:3]]


def surface_point(s, u, v):
    Nu, Nv = basis(s["pu"], s["ku"], u), basis(s["pv"], s["kv"], v)
    acc = [0.0] * 4
    for j, b in enumerate(Nv):
        if b == 0:
            continue
        for i, a in enumerate(Nu):
            if a == 0:
                continue
            k = j * s["nu"] + i
            f = a * b * s["w"][k]
            for c in range(3):
                acc[c] += f * s["pts"][k][c]
            acc[3] += f
    return [x / acc[3] for x in acc[:3]]


def distance(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def main():
    hulvane, data, workdir = sys.argv[1:4]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    for f in ("rational.igs", "rational_import.cmd"):
        shutil.copy(os.path.join(data, f), workdir)
    run = subprocess.run([hulvane, "--script", "rational_import.cmd"], cwd=workdir, capture_output=True,
                         text=True, timeout=600)
    console = run.stdout
    failures = []
    if run.returncode != 0:
        sys.exit(f"exit code {run.returncode}\n{console}{run.stderr}")

    source = iges_entities(os.path.join(workdir, "rational.igs"))
    exact_curve = curve(next(p for t, p in source if t == 126))
    exact_surface = surface(next(p for t, p in source if t == 128))
    every = exact_curve["pts"] + exact_surface["pts"]
    size = math.sqrt(sum((max(p[i] for p in every) - min(p[i] for p in every)) ** 2 for i in range(3)))
    tolerance = 1e-6 * size

    info = [l for l in console.splitlines() if l.startswith("Information:")]
    reported = [float(re.search(r"within (\S+)$", l).group(1)) for l in info]
    if len(info) != 2 or not any("curve" in l for l in info) or not any("surface" in l for l in info):
        failures.append("expected one Information: line for the curve and one for the surface:\n" + "\n".join(info))
    if any(d > tolerance for d in reported):
        failures.append(f"a reported deviation passes {tolerance}: {reported}")

    written = iges_entities(os.path.join(workdir, "rational_roundtrip.igs"))
    curves = [curve(p) for t, p in written if t == 126]
    surfaces = [surface(p) for t, p in written if t == 128]
    if len(curves) != 1 or len(surfaces) != 1:
        sys.exit(f"{len(curves)} curves and {len(surfaces)} surfaces written\n{console}")
    fitted_curve, fitted_surface = curves[0], surfaces[0]
    for name, form in (("curve", fitted_curve), ("surface", fitted_surface)):
        if len(set(form["w"])) != 1:
            failures.append(f"the imported {name} still carries weights")

    # The exact forms and the imported ones share their parameter ranges: compare point for point.
    worst_curve = 0.0
    u0, u1 = exact_curve["range"]
    for i in range(401):
        u = u0 + (u1 - u0) * i / 400
        worst_curve = max(worst_curve, distance(curve_point(exact_curve, u), curve_point(fitted_curve, u)))
    worst_surface = worst_sphere = 0.0
    a0, a1, b0, b1 = exact_surface["range"]
    for i in range(61):
        for j in range(61):
            u, v = a0 + (a1 - a0) * i / 60, b0 + (b1 - b0) * j / 60
            p = surface_point(fitted_surface, u, v)
            worst_surface = max(worst_surface, distance(surface_point(exact_surface, u, v), p))
            worst_sphere = max(worst_sphere, abs(math.sqrt(sum(x * x for x in p)) - 1))
    # The exact forms are a circle of radius 1 and the unit sphere: the weights were not dropped.
    worst_circle = max(abs(math.hypot(*curve_point(fitted_curve, u0 + (u1 - u0) * i / 200)[:2]) - 1)
                       for i in range(201))
    for name, worst in (("curve", worst_curve), ("surface", worst_surface), ("circle radius", worst_circle),
                        ("sphere radius", worst_sphere)):
        if worst > tolerance:
            failures.append(f"the imported {name} strays {worst:.3g} from the exact form (allowed {tolerance:.3g})")
    if failures:
        sys.exit("\n".join(failures) + "\n--- console:\n" + console)
    print(f"rational forms imported within {max(worst_curve, worst_surface):.3g} (allowed {tolerance:.3g})")


if __name__ == "__main__":
    main()
