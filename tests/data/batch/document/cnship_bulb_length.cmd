// The bulb of a Crossnet ship's stem made 1.5 longer through the hull transformation, merged
// back, saved and opened again. Its length, the tip's X less the neck's X, is read once more
// from the reopened hull, and the saved stem is measured outside the program. The bulb's
// area is a measure only: a request for it fails the run at its line.
T = NEW CNHullTransformation
T.Start(Hull)
L0 = T.Parameter("BulbLength")
T.ChangeParameter("BulbLength", L0 + 1.5)
L1 = T.Parameter("BulbLength")
E = Abs(L1 - L0 - 1.5)
IF E < 0.0001 THEN Print "The bulb is longer by 1.5"
T.MergeBack
Objects.Save("bulb_longer.geo")
Objects.Open("bulb_longer.geo")
T2 = NEW CNHullTransformation
T2.Start(Hull)
L2 = T2.Parameter("BulbLength")
E = Abs(L2 - L1)
IF E < 0.0001 THEN Print "The reopened hull measures the changed bulb length"
A = T2.Parameter("BulbArea")
IF A > 0 THEN Print "The area at the bulb root is measured"
T2.ChangeParameter("BulbArea", 2 * A)
