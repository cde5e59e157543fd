// A shallow Crossnet hull with a midship section and no middle body, whose run and entrance each
// hold a section with its free point on the bilge: the bilge faces are the transformation regions
// of its ends. Its displacement is made 2 % larger through those regions, the hull merged back,
// saved and opened again, and the reopened document's own calculation sections measure it
// against the original document's. Drawn in by the regions to 5 % less than the original, the
// hull is merged back, saved and opened again and measures so: the regions draw their sections in
// only until those would fold (their range's smallest displacement 2830, where folded trials once
// gave 0 and a broken hull). A displacement 30 % larger is beyond what the regions can give and
// fails the run.
H0 = Hull.Hydrostatics.Displacement
T = NEW CNHullTransformation
T.Start(Hull)
D0 = T.Parameter("Displacement")
T.EndsRule("Regions")
T.DisplacementTolerance(D0 * 0.002)
T.ChangeHydrostatics(D0 * 1.02)
D1 = T.Parameter("Displacement")
E = Abs(D1 / D0 - 1.02)
IF E < 0.002 THEN Print "The displacement is 2 % larger"
T.MergeBack
Objects.Save("varied.geo")
Objects.Open("varied.geo")
H1 = Hull.Hydrostatics.Displacement
Print H0
Print H1
E = Abs(H1 / H0 - 1.02)
IF E < 0.003 THEN Print "The reopened document measures 2 % more displacement"
T3 = NEW CNHullTransformation
T3.Start(Hull)
T3.EndsRule("Regions")
T3.DisplacementTolerance(D0 * 0.002)
T3.ChangeHydrostatics(D0 * 0.95)
T3.MergeBack
Objects.Save("drawn_in.geo")
Objects.Open("drawn_in.geo")
H3 = Hull.Hydrostatics.Displacement
Print H3
E = Abs(H3 / H0 - 0.95)
IF E < 0.003 THEN Print "The reopened document measures 5 % less displacement than the original"
T2 = NEW CNHullTransformation
T2.Start(Hull)
T2.EndsRule("Regions")
T2.ChangeHydrostatics(D0 * 1.3)
