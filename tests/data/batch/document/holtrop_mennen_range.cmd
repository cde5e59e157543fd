// The small ship by Holtrop and Mennen at speeds up to 40 knots: the fastest lie beyond the
// method's range (Froude number above 0.65) and each is named by a warning, once. A propeller of
// no diameter leaves the wake fraction without a value: the line fails naming the input, and the
// run stops there.
CNLoftGeneration1.Selected = TRUE
cmdHoltropMennenResistance
H = HoltropMennen1
H.PropellorSeries = "None"
H.Speeds = "(10, 40, 10)"
H.WaterDensity = 1025
H.PropellorDiameter = 0
Print "not reached"
