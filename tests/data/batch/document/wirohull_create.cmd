// The hull command with the three stations selected makes a hull through them in list order at
// once; with one selected it starts the creator, which needs picks in the view: the line says so
// and fails the run.
Stern.Selected = TRUE
Bow.Selected = TRUE
Mid.Selected = TRUE
cmdCreateTGeoWiroHull
Print WiroHull1.CurveCount
Print WiroHull1.Curve(0)
Print WiroHull1.Curve(2)
Print WiroHull1.LOA
Objects.Save("wirohull_created.geo")
WiroHull1.Selected = FALSE
Mid.Selected = TRUE
cmdCreateTGeoWiroHull
Objects.Save("not_saved.geo")
