"""Measures a Crossnet ship's variation from two drawings of its hull, written before and after:
the displacement and the LCB are integrated here over the drawing's faces (not over the
program's sections), and the varied hull must hold the requested ratio of displacements and
shift of LCB.

The drawings are read and integrated by dxf_hull (fitted surfaces by their own vertices, not
their control frames).

    crossnet_variation_journey_check.py ORIGINAL.dxf VARIED.dxf DRAUGHT RATIO LCB_SHIFT

A LCB_SHIFT of "-" leaves the LCB free (a change of the displacement alone).
"""
import sys

from dxf_hull import body, faces


def measured(path, draught):
    volume, lcb = body(faces(path)[0], draught)
    if volume <= 0:
        sys.exit(f"{path} holds no hull below the waterplane")
    return volume, lcb


def main():
    draught, ratio = float(sys.argv[3]), float(sys.argv[4])
    shift = None if sys.argv[5] == "-" else float(sys.argv[5])
    v0, x0 = measured(sys.argv[1], draught)
    v1, x1 = measured(sys.argv[2], draught)
    print(f"volume {v0:.3f} -> {v1:.3f} (ratio {v1 / v0:.5f}), LCB {x0:.4f} -> {x1:.4f} (shift {x1 - x0:.4f})")
    failures = []
    if abs(v1 / v0 - ratio) > 0.004:
        failures.append(f"the volume changed by the ratio {v1 / v0:.5f}, not {ratio}")
    if shift is not None and abs(x1 - x0 - shift) > 0.1:
        failures.append(f"the LCB moved by {x1 - x0:.4f}, not {shift}")
    if failures:
        sys.exit("\n".join(failures))
    print("the varied hull holds the requested displacement and LCB")


if __name__ == "__main__":
    main()
