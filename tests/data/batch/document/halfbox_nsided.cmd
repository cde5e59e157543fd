// Both hulls of five-sided panels hold the half box's volume: their n-sided patches are cut for
// the calculation sections like four-sided ones.
V = Hull.Hydrostatics.Volume
IF Abs(V / 17 - 1) < 0.05 THEN
  Print gregorywithin5percent
ELSE
  Print V
ENDIF
W = HullLsq.Hydrostatics.Volume
IF Abs(W / 17 - 1) < 0.05 THEN
  Print leastsquareswithin5percent
ELSE
  Print W
ENDIF
Objects.Save("halfbox_nsided_saved.geo")
