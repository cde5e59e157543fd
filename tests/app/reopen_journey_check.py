"""A document saved and reopened keeps what the user gave it: the program runs a script on a
document that gives a box a design draught and a Wiro curve a colour and saves it, then runs a
second script on the saved document. The box must float at the saved draught (its volume measured
here from the saved corners and draught), the curve must keep its colour, and a file without the
keys must have loaded with the defaults (half the box's height). Closed and open tanks standing
on the centre plane are measured here from their faces: a closed one is as broad as its extent,
an open one is a half body, as broad as both halves.

    reopen_journey_check.py HULVANE DATA_FOLDER WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys


def run(hulvane, workdir, document, script, switch=("--script",)):
    result = subprocess.run([hulvane, document, *switch, script], cwd=workdir, capture_output=True,
                            text=True, timeout=300)
    assert result.returncode == 0, f"{script}: exit code {result.returncode}\n{result.stdout}{result.stderr}"
    values = {}
    for line in result.stdout.splitlines():
        m = re.fullmatch(r"(\w+ \w+) (.*)", line.strip())
        if m and not line.startswith(("command:", "Hulvane", "Loading", "Saving")):
            values[m.group(1)] = m.group(2).strip()
    return values, result.stdout


def blocks(text):
    result = []
    for chunk in re.split(r"\r?\n(?=\[)", text):
        lines = [l.strip() for l in chunk.splitlines() if l.strip()]
        if lines and lines[0].startswith("["):
            result.append((lines[0], lines[1:]))
    return result


def key(lines, name):
    found = [l.split("=", 1)[1] for l in lines if l.startswith(name + "=")]
    return found[0] if found else None


def named(all_blocks, tag, name):
    return next(lines for kind, lines in all_blocks if kind == tag and key(lines, "Name") == name)


def faces(lines):
    result = []
    for l in lines[1:]:
        parts = l.split()
        if not parts or "=" in l:
            break
        n = int(parts[0])
        values = [float(v) for v in parts[1:1 + 3 * n]]
        result.append([tuple(values[3 * i:3 * i + 3]) for i in range(n)])
    return result


def mesh_breadth_and_volume(mesh, draught):
    """Breadth and immersed volume of an axis-aligned tank mesh: a mesh every edge of which two
    faces share is closed and counts as it stands; one with free edges on the centre plane is
    one half of a body completed by its mirror image."""
    edges = {}
    for f in mesh:
        for a, b in zip(f, f[1:] + f[:1]):
            e = tuple(sorted((a, b)))
            edges[e] = edges.get(e, 0) + 1
    closed = all(c == 2 for c in edges.values())
    xs = [p[0] for f in mesh for p in f]
    ys = [p[1] for f in mesh for p in f]
    zs = [p[2] for f in mesh for p in f]
    breadth = max(ys) - min(ys)
    if not closed:
        free = [e for e, c in edges.items() if c == 1]
        assert all(abs(a[1]) < 1e-9 and abs(b[1]) < 1e-9 for a, b in free), "free edges off the centre plane"
        breadth *= 2
    immersed = min(draught, max(zs)) - min(zs)
    return breadth, (max(xs) - min(xs)) * breadth * immersed


def close(a, b, tol=1e-6):
    return abs(float(a) - b) <= tol * max(1.0, abs(b))


def main():
    hulvane, data, workdir = sys.argv[1:4]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    for f in ("reopen.geo", "reopen_colour.cmd", "reopen_first.cmd", "reopen_second.cmd"):
        shutil.copy(os.path.join(data, f), workdir)
    original = blocks(open(os.path.join(workdir, "reopen.geo"), newline="").read())
    failures = []
    # A macro colours the curve and saves; the script then runs on what the macro saved.
    _, console0 = run(hulvane, workdir, "reopen.geo", "reopen_colour.cmd", ())
    coloured = blocks(open(os.path.join(workdir, "coloured.geo"), newline="").read())
    if key(named(coloured, "[TWiroCurve]", "Bow"), "Color") != "clRed":
        failures.append("the macro's colour is not in the curve's block")
    if not any(kind == "[TBox]" for kind, _ in coloured):
        failures.append("the box after the curve's block was lost")
    first, console = run(hulvane, workdir, "coloured.geo", "reopen_first.cmd")
    barge = named(original, "[TBox]", "Barge")
    corners = [tuple(float(v) for v in l.split()) for l in barge[:8]]
    zs = [c[2] for c in corners]
    # A file without the key: the box floats at half its height.
    if not close(first["Barge draught"], (min(zs) + max(zs)) / 2):
        failures.append(f"an older box floats at {first['Barge draught']}, not at half its height")
    for name in ("Tank", "HalfTank"):
        lines = named(original, "[TPolygonList]", name)
        breadth, volume = mesh_breadth_and_volume(faces(lines), float(key(lines, "DesignDraught")))
        if not close(first[name + " breadth"], breadth):
            failures.append(f"{name}: Maximum Breadth {first[name + ' breadth']}, measured {breadth}")
        if not close(first[name + " volume"], volume, 1e-4):
            failures.append(f"{name}: volume {first[name + ' volume']}, measured {volume}")

    saved = blocks(open(os.path.join(workdir, "reopened.geo"), newline="").read())
    barge = named(saved, "[TBox]", "Barge")
    draught = key(barge, "DesignDraught")
    if draught is None or not close(draught, 1.25):
        failures.append(f"the box's block holds DesignDraught={draught}")
    bow = named(saved, "[TWiroCurve]", "Bow")
    if key(bow, "Color") != "clRed":
        failures.append(f"the Wiro curve's block holds Color={key(bow, 'Color')}")

    second, console2 = run(hulvane, workdir, "reopened.geo", "reopen_second.cmd")
    corners = [tuple(float(v) for v in l.split()) for l in barge[:8]]
    length = max(c[0] for c in corners) - min(c[0] for c in corners)
    breadth = max(c[1] for c in corners) - min(c[1] for c in corners)
    bottom = min(c[2] for c in corners)
    if not close(second["Barge draught"], 1.25):
        failures.append(f"the reopened box floats at {second['Barge draught']}")
    if not close(second["Barge volume"], length * breadth * (1.25 - bottom), 1e-4):
        failures.append(f"the reopened box displaces {second['Barge volume']}, "
                        f"measured {length * breadth * (1.25 - bottom)}")
    if not close(second["Barge volume"], float(first["Barge volume"]), 1e-9):
        failures.append("the reopened box displaces another volume than before it was saved")
    again = blocks(open(os.path.join(workdir, "again.geo"), newline="").read())
    if key(named(again, "[TWiroCurve]", "Bow"), "Color") != "clRed":
        failures.append("the curve's colour was lost on reopening")
    if key(named(again, "[TBox]", "Barge"), "DesignDraught") != draught:
        failures.append("the box's draught was lost on reopening")
    if failures:
        sys.exit("\n".join(failures) + "\n--- first run:\n" + console + "--- second run:\n" + console2)
    print("reopened: box at draught", second["Barge draught"], "volume", second["Barge volume"],
          "; curve colour clRed; tank breadths", first["Tank breadth"],
          first["HalfTank breadth"])


if __name__ == "__main__":
    main()
