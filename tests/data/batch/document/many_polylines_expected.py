#!/usr/bin/env python3
"""Writes many_polylines.geo (600 polylines P1..P600 from (0.01 i, 0, 0) to (0.01 i, 1, 0.5)) and
the document the batch journey must save from it: every polyline moved up by 1, then a copy of
each moved by 2 along X, the copies named P601..P1200 in the order of their originals, and the
version line the program ends its documents with."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
N = 600


def block(points, name, width, eol):
    text = "[TPolyline]" + eol + "NumPoints=%d" % len(points) + eol
    for x, y, z in points:
        text += " ".join("%*.6f" % (width, v) for v in (x, y, z)) + eol
    return text + "Name=" + name + eol + eol


def polyline(i, dx=0.0, dz=0.0):
    x = i * 0.01
    return [(x + dx, 0.0, 0.0 + dz), (x + dx, 1.0, 0.5 + dz)]


with open(os.path.join(HERE, "many_polylines.geo"), "w", newline="") as f:
    f.write("".join(block(polyline(i), "P%d" % (i + 1), 11, "\r\n") for i in range(N)))
with open(os.path.join(HERE, "many_polylines_saved.expected"), "w", newline="") as f:
    f.write("".join(block(polyline(i, dz=1.0), "P%d" % (i + 1), 10, "\n") for i in range(N)))
    f.write("".join(block(polyline(i, dx=2.0, dz=1.0), "P%d" % (N + i + 1), 10, "\n") for i in range(N)))
    f.write("$HULVANEVERSION 10.4.0.0\n")
