// A Crossnet ship varied to 3 % more displacement with its LCB 0.3 further forward, its ends
// stretched by Lackenby's distortion, merged back, saved and opened again. The hull is written
// as a drawing before and after, so that its volume and centre can be integrated outside the
// program (the hull's transformation has no regions for its ends, so the ends take Lackenby's
// rule). A displacement three times the hull's cannot be reached and fails the run.
Objects.ExportDxf("original.dxf")
T = NEW CNHullTransformation
T.Start(Hull)
D0 = T.Parameter("Displacement")
X0 = T.Parameter("LCB")
T.DisplacementTolerance(D0 * 0.002)
T.LCBTolerance(0.05)
T.EndsRule("Lackenby")
T.ChangeHydrostatics(D0 * 1.03, X0 + 0.3)
D1 = T.Parameter("Displacement")
X1 = T.Parameter("LCB")
V1 = T.Parameter("Volume")
E = Abs(D1 / D0 - 1.03)
IF E < 0.002 THEN Print "The displacement is 3 % larger"
E = Abs(X1 - X0 - 0.3)
IF E < 0.05 THEN Print "The LCB is 0.3 further forward"
T.MergeBack
Objects.Save("varied.geo")
Objects.Open("varied.geo")
Objects.ExportDxf("varied.dxf")
// The document's own sections measure the hull as the transformation does (within 0.01 %).
V2 = Hull.Hydrostatics.Volume
E = Abs(V2 / V1 - 1)
IF E < 0.0001 THEN Print "The reopened hull holds the varied volume"
T2 = NEW CNHullTransformation
T2.Start(Hull)
T2.EndsRule("Lackenby")
T2.ChangeHydrostatics(D0 * 3)
