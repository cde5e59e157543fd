// A script adds an initial sizing, sizes a ship by hand, looks at its box and its form curves,
// saves the document and opens it again. Independently of the program, for L 150, L/B 6,
// B/D 1.5 and D/T 2: B = 25, D = 16.6667, T = 8.3333; with Cb 0.7 the volume is
// 0.7 x 150 x 25 x 8.3333 = 21875; a middle body of 30 with entrance/run 1 leaves a run of
// (150 - 30) / 2 = 60, so the middle body runs from 60 to 90 and midships is at 75. The box's key
// points: 100 at (60, 0, 0), 200 at (90, 0, 0), 202 at (90, 12.5, 16.6667), 305 at (150, 12.5,
// 16.6667), 405 at (0, 12.5, 16.6667).
cmdCreateTGeoCNMonohullInitialSizing
S = CNMonohullInitialSizing1
Print S.Name
Print S.Output
Print S.EndOptions
Print S.CurveCount
S.LBP = 150
S.LengthBreadthRatio = 6
S.BreadthDepthRatio = 1.5
S.DraughtDepthRatio = 2
S.Cb = 0.7
S.PMB = 30
S.EntranceRunRatio = 1
Print S.Breadth
Print S.Depth
Print S.Draught
Print S.Volume
Print S.XMid
Print S.PMBA
Print S.PMBF
S.Output = "soBasicDimensions"
Print S.KeyPointCount
Print S.KeyPointTag(0)
Print S.KeyPoint(0)
Print S.KeyPointTag(1)
Print S.KeyPoint(1)
Print S.KeyPointTag(5)
Print S.KeyPoint(5)
Print S.KeyPointTag(11)
Print S.KeyPoint(11)
Print S.KeyPointTag(15)
Print S.KeyPoint(15)
S.Output = "soOutlineGeometry"
Print S.CurveCount
Print S.SetParameter("BowStyle = GooseneckBulb")
Print S.SetParameter("PMBA=3")
Print S.SetParameter("Nothing")
Print S.SetParameter("Nothing=1")
Print S.BowStyle
Print S.PMBA
Objects.Save("initialsizing.geo")
Objects.Open("initialsizing.geo")
G = CNMonohullInitialSizing1
Print G.Output
Print G.LBP
Print G.Breadth
Print G.Cb
Print G.Volume
Print G.BowStyle
Print G.CurveCount
// Saved again from the reopened document, the file is the same.
Objects.Save("initialsizing_again.geo")
// A level the sizing does not have fails the line.
G.Output = "soEverything"
