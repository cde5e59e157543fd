"""Measures a Holtrop and Mennen diameter optimisation run: the diameter chosen lies within the
room at the shaft (a disc between the keel and the waterline about a shaft 1 m above the keel of
the printed draught: at most 2 * min(1, T - 1)), and at least a third of it; the search's line,
the printed member and the saved block agree on it; the ship was powered (revolutions found).

    holtrop_diameter_check.py CONSOLE SAVED
"""
import re
import sys


def main():
    console = open(sys.argv[1]).read()
    saved = open(sys.argv[2], newline="").read()
    draught = float(re.search(r"^Draught +(\S+)$", console, re.M).group(1))
    room = 2 * min(1.0, draught - 1.0)
    m = re.search(r"^Diameter = (\S+) \(at most (\S+)\); PitchRatio = (\S+); RPM = (\S+)$", console, re.M)
    chosen, most, pitch, rpm = (float(v) for v in m.groups())
    assert abs(most - room) < 1e-3, (most, room)
    assert room / 3 - 1e-3 <= chosen <= room + 1e-3, (chosen, room)
    assert 0.5 <= pitch <= 1.4 and rpm > 0, (pitch, rpm)
    printed = float(re.search(r"^Optimised +(\S+)$", console, re.M).group(1))
    assert abs(printed - chosen) < 1e-3, (printed, chosen)
    block = saved.split("[THoltropMennen]")[1]
    assert "PropellorOptimisation=Pitch, Diameter\r\n" in block
    kept = float(re.search(r"PropellorDiameter=(\S+)\r\n", block).group(1))
    assert abs(kept - chosen) < 1e-3, (kept, chosen)
    assert "not yet implemented" not in console
    print(f"diameter {chosen:.3f} within the room {room:.3f} at the shaft; pitch ratio {pitch}, {rpm} rpm")


if __name__ == "__main__":
    main()
