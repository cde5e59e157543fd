// The keel is a curve: it cannot float, and the run stops at the line that asks it to.
P = NEW PointsOfInterest
P.Add("Vent", [10, 1, 1])
P.Evaluate(Keel, 82, [10, 0, 1], "(-20, 20, 2)")
Print "not reached"
