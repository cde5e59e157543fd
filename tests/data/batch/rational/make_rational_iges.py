"""Writes rational.igs: a rational quarter-circle arc (radius 1 about the Z axis at Z = -1) and a
rational biquadratic patch that is exactly one eighth of the unit sphere (the meridian quarter
circle swept a quarter turn about Z; the pole row collapsed)."""
import math

s = math.sqrt(0.5)
arc_points = [(1, 0, -1), (1, 1, -1), (0, 1, -1)]
arc_weights = [1, s, 1]
meridian = [((1, 0), 1), ((1, 1), s), ((0, 1), 1)]       # (radius, z), weight
turn = [((1, 0), 1), ((1, 1), s), ((0, 1), 1)]           # (cos, sin) control, weight
net, weights = [], []
for (r, z), wm in meridian:           # V: along the meridian
    for (c, d), wt in turn:           # U fastest: around the axis
        net.append((r * c, r * d, z))
        weights.append(wm * wt)

fmt = lambda v: repr(float(v)) if v != int(v) else str(int(v))
curve = [126, 2, 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1] + arc_weights + [c for p in arc_points for c in p] + [0, 1, 0, 0, 1]
surface = ([128, 2, 2, 2, 2, 0, 0, 0, 0, 0] + [0, 0, 0, 1, 1, 1] * 2 + weights + [c for p in net for c in p] +
           [0, 1, 0, 1])


def param_lines(values, de):
    text = ",".join(fmt(v) for v in values) + ";"
    lines, line = [], ""
    for word in text.split(","):
        piece = word if word.endswith(";") else word + ","
        if len(line) + len(piece) > 64:
            lines.append(line)
            line = ""
        line += piece
    lines.append(line)
    return [l.ljust(64) + str(de).rjust(8) for l in lines]


start = ["A rational quarter circle and a rational eighth of the unit sphere".ljust(72) + "S      1"]
glob = ["1H,,1H;,8HRATIONAL,12Hrational.igs,,,32,38,6,308,15,,1.0,6,1HM,1,0.001,".ljust(72) + "G      1",
        "13H261215.120000,1e-06,1.0,,,11,0;".ljust(72) + "G      2"]
p1 = param_lines(curve, 1)
p2 = param_lines(surface, 3)
directory = []
at = 1
for kind, lines, de in ((126, p1, 1), (128, p2, 3)):
    directory.append(f"{kind:8d}{at:8d}" + " " * 56 + f"D{de:7d}")
    directory.append(f"{kind:8d}" + " " * 16 + f"{len(lines):8d}" + " " * 40 + f"D{de + 1:7d}")
    at += len(lines)
params = [l + f"P{i + 1:7d}" for i, l in enumerate(p1 + p2)]
terminate = f"S{1:7d}G{2:7d}D{len(directory):7d}P{len(params):7d}".ljust(72) + "T      1"
with open("rational.igs", "w", newline="") as f:
    f.write("\n".join(start + glob + directory + params + [terminate]) + "\n")
