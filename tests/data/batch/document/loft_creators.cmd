// A Crossnet surface needs three curves: with two selected its creator would wait for picks in the
// 3D view, so the run fails at that line and saves nothing.
Keel.Selected = TRUE
Sheer.Selected = TRUE
cmdCreateTGeoCNSurface
Stem.Selected = TRUE
cmdCreateTGeoCNLofting
Objects.Save("loft_creators.geo")
