// The surface command with one curve selected starts the creator, which needs the other curves
// picked in the view: the line says so, fails and nothing is saved.
Keel.Selected = TRUE
cmdCreateTGeoWiroSurface
Objects.Save("wiro_one_curve.geo")
