// A script makes form curves from principal dimensions, chooses the bow and stern, saves the
// document and opens it again. Independently of the program, for L 150, B 24, D 14, T 7 with the
// other ratios at their defaults: surface top 1.2 D = 16.8; stem overhang (16.8 - 7) x 5/8.4 =
// 5.8333, so the stem top K14 is (155.8333, 0, 16.8); the middle body runs from 0.4 L = 60 to
// 0.6 L = 90 and the bilge radius is 0.1 B = 2.4, so the bilge starts at K3 (60, 9.6, 0) and ends
// at K4 (60, 12, 2.4); the waterline point K13 is (150, 0, 7); a rounded bulb's keel ends at
// K12 = 150 - (5.8333 / 7) x 7 / 2 = 147.0833; a stern post ends the keel at T / 3: K20
// (2.3333, 0, 0); the stern overhang 0.05 L puts the stern top K24 at (-7.5, 0, 16.8) and the
// transom bottom K23 (immersion T / 3) at (-7.5, 0, 4.6667).
F = NEW CNMonohullFormCurves
F.LBP = 150
F.Breadth = 24
F.Depth = 14
F.Draught = 7
F.BowStyle = "roundedbulb"
F.SternStyle = "SternPost"
Print F.Name
Print F.CurveCount
Print F.CurveName(0)
Print F.CurveName(6)
Print F.CurveName(15)
Print F.KeyPoint(14)
Print F.KeyPoint(3)
Print F.KeyPoint(4)
Print F.KeyPoint(13)
Print F.KeyPoint(12)
Print F.KeyPoint(20)
Print F.KeyPoint(24)
Print F.KeyPoint(23)
F.SaveCurves("formcurves_curves.txt")
Objects.Save("formcurves.geo")
Objects.Open("formcurves.geo")
G = CNMonohullFormCurves1
Print G.LBP
Print G.Breadth
Print G.Depth
Print G.Draught
Print G.BowStyle
Print G.SternStyle
Print G.KeelAft
Print G.CurveCount
Print G.KeyPoint(14)
// A key point that the form does not build fails the line.
K = G.KeyPoint(19)
