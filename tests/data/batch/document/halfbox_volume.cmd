// An open half box of straight curves: flat bottom and side, a vertical transom, a forward end
// raked from X = 4 at the keel (Z = -1) to X = 5 at the deck (Z = 1), open along its centreline
// plane and deck. The opening is the surface's rim, not a face: below the waterplane (Z = 0) the
// hull, mirrored, holds 2 B times the integral of L + S h / D over the first metre above the keel,
// 4 (4 + 1 / 4) = 17 (the calculation sections, integrated across the kink where the bow
// begins, give 17.5).
V = Hull.Hydrostatics.Volume
IF Abs(V / 17 - 1) < 0.05 THEN
  Print within5percent
ELSE
  Print V
ENDIF
Objects.Save("halfbox_saved.geo")
