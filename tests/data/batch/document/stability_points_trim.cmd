// A barge 20 long, 4 wide and 1.6 deep carrying 82 tonnes (80 m³) with G at (10.5, 0, 1), half a
// metre forward of its middle: the righting levers report the trim it floats at. Worked out apart
// from the program: the box's draught amidships is 80 / (20 x 4) = 1 whatever its trim; the trim
// solves xG = xB − (TF − TA)/L · (zG − zB), xB = L·(TA + 2·TF) / (3·(TA + TF)),
// zB = (TA² + TA·TF + TF²) / (3·(TA + TF)): 0.30453 upright, 0.30450 square to the waterplane,
// so the upright row reads draught 1.000 and trim 0.304 by the bow. Then a load of 200 tonnes,
// more than the whole barge displaces (131.2), sinks it: the run stops there, saying so.
B = NEW box(20, 4, 1.6)
B.Centre = [10, 0, 0.8]
B.Name = "Barge"
P = NEW PointsOfInterest
P.Add("Vent", [18, 2, 1.5])
P.Evaluate(Barge, 82, [10.5, 0, 1], "(-10, 10, 5)")
P.Report
P.Evaluate(Barge, 200, [10, 0, 1], "(-10, 10, 5)")
Print "not reached"
