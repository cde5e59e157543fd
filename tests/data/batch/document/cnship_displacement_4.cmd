// A Crossnet ship varied to 4 % more displacement alone, its ends stretched by Lackenby's
// distortion, merged back and written as a drawing before and after, so that the volume can be
// integrated outside the program.
Objects.ExportDxf("original.dxf")
T = NEW CNHullTransformation
T.Start(Hull)
D0 = T.Parameter("Displacement")
T.DisplacementTolerance(D0 * 0.002)
T.EndsRule("Lackenby")
T.ChangeHydrostatics(D0 * 1.04)
D1 = T.Parameter("Displacement")
E = Abs(D1 / D0 - 1.04)
IF E < 0.002 THEN Print "The displacement is 4 % larger"
T.MergeBack
Objects.ExportDxf("varied.dxf")
