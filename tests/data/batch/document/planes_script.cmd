// A script on the plane: its offset moved and its cut points shown, the document saved.
Plane1.Offset = 2
Plane1.ShowCurveIntersections = TRUE
Objects.Save("planes_script.geo")
