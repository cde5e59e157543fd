// The surface command with one curve selected has nothing to build through: the line fails and
// nothing is saved.
Keel.Selected = TRUE
cmdCreateTGeoWiroSurface
Objects.Save("wiro_one_curve.geo")
