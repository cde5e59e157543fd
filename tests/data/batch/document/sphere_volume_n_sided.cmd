// The closed sphere network of twelve quarter arcs, patched by n-sided patches: the half below
// the waterplane holds the volume of a half unit sphere, 2/3 pi, within 5 %.
V = S1.Hydrostatics.Volume
R = V / 2.0943951023932
IF Abs(R - 1) < 0.05 THEN
  Print within5percent
ELSE
  Print R
ENDIF
Objects.Save("sphere_saved.geo")
