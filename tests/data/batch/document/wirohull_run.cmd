// Seven stations made as constraint-driven curves and a ship hull through them: entrance, parallel
// middle body (between the two panel breaks) and run, each end panel with its volume control. The
// hull's displacement is measured against the document's own hydrostatics of the surface, its
// length is edited, and the document saved and reopened keeps the hull's parameters.
W = NEW wirocurve
W.Name = "Bow"
Half = 0.5
Half = Half - 0.5
X = 100.5
X = X - 0.5
GOSUB Station
W = NEW wirocurve
W.Name = "Entrance"
Half = 5.6
X = 82.5 - 0.5
GOSUB Station
W = NEW wirocurve
W.Name = "PMBF"
Half = 8.5 - 0.5
X = 62.5 - 0.5
GOSUB Station
W = NEW wirocurve
W.Name = "Mid"
X = 50.5 - 0.5
GOSUB Station
W = NEW wirocurve
W.Name = "PMBA"
X = 38.5 - 0.5
GOSUB Station
W = NEW wirocurve
W.Name = "Run"
Half = 6.5 - 0.5
X = 17.5 - 0.5
GOSUB Station
W = NEW wirocurve
W.Name = "Transom"
Half = 4.5 - 0.5
X = X - 17.0
GOSUB Station
PMBF.SurfaceOperation = "PanelBreak"
PMBA.SurfaceOperation = "PanelBreak"
Entrance.SurfaceOperation = "Tangent"
Run.SurfaceOperation = "Tangent"
W = NEW wirohull
W.Name = "H"
H.AddCurve("Bow")
H.AddCurve("Entrance")
H.AddCurve("PMBF")
H.AddCurve("Mid")
H.AddCurve("PMBA")
H.AddCurve("Run")
H.AddCurve("Transom")
Print H.CurveCount
Print H.CountU
Print H.LOA
Print H.PMB
Print H.Draught
GOSUB CheckDisplacement
// A longer hull: the entrance moves forward, the middle body takes the extra length.
H.LBP = 110
Print H.LBP
Print H.PMB
Print Bow[0].x
Print PMBF[0].x
Print Transom[0].x
GOSUB CheckDisplacement
// A different entrance volume: the displacement changes, and the centre of buoyancy moves
// forward with volume added forward and aft with volume taken away there.
D0 = H.DISP
L0 = H.LCB
H.VolumeF% = 40
Dd = H.DISP - D0
Dl = H.LCB - L0
IF Abs(Dd) > 1 THEN
  Print displacement_changed
ENDIF
Same = Dd * Dl
IF Same > 0 THEN
  Print centre_follows_the_entrance
ENDIF
GOSUB CheckDisplacement
Objects.Save("wirohull_saved.geo")
Objects.open("wirohull_saved.geo")
Print H.LBP
Print H.PMB
Print H.CountU
GOSUB CheckDisplacement
STOP

// Seven points from the keel on the centre plane round the bilge up to the deck at Z = 10.
LABEL Station
W.Add(X, 0, 0)
W.Add(X, 0.5 * Half, 0)
W.Add(X, 0.9 * Half, 0.5)
W.Add(X, Half, 2.5)
W.Add(X, Half, 5)
W.Add(X, Half, 7.5)
W.Add(X, Half, 10)
RETURN

// The hull's displacement against the document's hydrostatics of its surface at the same draught.
LABEL CheckDisplacement
H.DesignDraught = H.Draught
Dev = Abs(H.DISP - H.Hydrostatics.Displacement) / H.DISP
IF Dev < 0.01 THEN
  Print displacement_agrees
ELSE
  Print H.DISP
  Print H.Hydrostatics.Displacement
ENDIF
RETURN
