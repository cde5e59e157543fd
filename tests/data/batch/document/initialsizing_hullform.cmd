// A ship of 200 at 18 knots asked for its lofted hull. Independently of the program: with the
// default ratios L/B 7.6, B/D 1.34 and D/T 1.7, B = 26.3158, D = 19.6386, T = 11.5521.
cmdCreateTGeoCNMonohullInitialSizing
S = CNMonohullInitialSizing1
S.LBP = 200
S.Speed = 18
Print S.Breadth
Print S.Depth
Print S.Draught
S.Output = "soHullForm"
Print S.Output
Print S.CurveCount
// The lofted hull displaces the sizing's volume (L x B x T x Cb, computed here) within 1 % at the
// sizing's draught.
Target = S.LBP * S.Breadth * S.Draught * S.Cb
V = S.Hydrostatics.Volume
IF Abs(V / Target - 1) < 0.01 THEN
  Print hull_holds_the_sizing_volume
ELSE
  Print V
  Print Target
ENDIF
Print S.Hydrostatics.Draught
Objects.Save("initialsizing_hullform.geo")
Objects.Open("initialsizing_hullform.geo")
G = CNMonohullInitialSizing1
Print G.Output
Print G.LBP
Print G.Breadth
Print G.CurveCount
// Saved again from the reopened document, the file is the same.
Objects.Save("initialsizing_hullform_again.geo")
