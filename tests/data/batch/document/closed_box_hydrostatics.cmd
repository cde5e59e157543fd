// A closed box mesh of 192 triangles, 10 x 3 x 2 m, at its stored draught of 0.8 m: the
// hydrostatics against the box's own figures (volume 24, centre of buoyancy 5 / 0 / 0.4,
// waterplane area 30, BMT = 10 x 3^3 / 12 / 24 = 0.9375); then it is saved as read.
V = Box.Hydrostatics.Volume
IF Abs(V - 24) < 1e-6 THEN
  Print volume24
ELSE
  Print V
ENDIF
B = Abs(Box.Hydrostatics.LCB - 5) + Abs(Box.Hydrostatics.TCB) + Abs(Box.Hydrostatics.VCB - 0.4)
IF B < 1e-6 THEN
  Print buoyancy5_0_04
ELSE
  Print B
ENDIF
W = Box.Hydrostatics.WaterplaneArea
IF Abs(W - 30) < 1e-6 THEN
  Print waterplane30
ELSE
  Print W
ENDIF
M = Box.Hydrostatics.Bmt
IF Abs(M - 0.9375) < 1e-6 THEN
  Print bmt09375
ELSE
  Print M
ENDIF
Objects.Save("closed_box_saved.geo")
Objects.open("closed_box_saved.geo")
V = Box.Hydrostatics.Volume
IF Abs(V - 24) < 1e-6 THEN
  Print reloaded_volume24
ELSE
  Print V
ENDIF
