// Old and new spline blocks, all selected, turned a quarter about Z and saved.
SELECT ALL
ROTATE Z=90
SAVE splines_saved.geo
