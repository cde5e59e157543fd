// The surface and loft commands with too few selected curves start their interactive creators:
// without a window each waits for the view with the selected curves picked, the loft creator
// replaces the surface creator, the run ends it (nothing leaked) and no entity is added.
Keel.Selected = TRUE
Sheer.Selected = TRUE
cmdCreateTGeoCNSurface
Stem.Selected = TRUE
cmdCreateTGeoCNLofting
Objects.Save("loft_creators.geo")
