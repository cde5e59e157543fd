// A barge 20 long, 4 wide and 1.6 deep floating at 1 metre, with two vents and its deck edge:
// the heel at which each goes under water, checked against the wall-sided box, then the points
// saved and read back.
B = NEW box(20, 4, 1.6)
B.Centre = [10, 0, 0.8]
B.Name = "Barge"
D = NEW polyline
D.Add([10, 0, 1.6])
D.Add([10, 2, 1.6])
D.Name = "DeckEdge"
P = NEW PointsOfInterest
P.Add("Vent, fwd", [18, 2, 1.5])
P.Add("Vent, aft", [2, 1.5, 1.3], TRUE)
P.Deck(DeckEdge, TRUE)
P.Evaluate(Barge, 82, [10, 0, 1], "(-20, 20, 2)")
P.Report
// A wall-sided box heels about its waterline: a point at Y, Z immerses at arctan((Z - T) / |Y|).
E = Abs(Abs(P.Angle(0)) - ArcTan(0.5 / 2) * 180 / Pi)
IF E < 0.05 THEN Print "Vent, fwd immerses as the wall-sided box"
E = Abs(Abs(P.Angle(1)) - ArcTan(0.3 / 1.5) * 180 / Pi)
IF E < 0.05 THEN Print "Vent, aft immerses as the wall-sided box"
E = Abs(Abs(P.DeckAngle) - ArcTan(0.6 / 2) * 180 / Pi)
IF E < 0.05 THEN Print "The deck edge immerses as the wall-sided box"
// GZ = sin(heel) (GM + BM tan(heel)^2 / 2), GM = T/2 + B^2/(12 T) - KG.
H = ArcTan(0.3 / 1.5)
E = Abs(Abs(P.GZ(1)) - Sin(H) * (0.5 + 16 / 12 - 1 + 16 / 24 * Tan(H) * Tan(H)))
IF E < 0.002 THEN Print "Its righting lever is the wall-sided one"
E = Abs(P.DeckFreeboard - 0.6)
IF E < 0.001 THEN Print "The deck has a freeboard of 0.6"
Print P.First
Print P.State(1)
P.Save("stability_points.txt")
Q = NEW PointsOfInterest
Q.Load("stability_points.txt")
Print Q.Count
Print Q.Name(0)
Objects.Save("stability_points.geo")
