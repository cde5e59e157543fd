// The lofting command on two selected curves makes a loft of them at once: "CNLofting1" with the
// keel and the sheer as control curves, no stations and so no lines.
Keel.Selected = TRUE
Sheer.Selected = TRUE
cmdCreateTGeoCNLofting
Objects.Save("loft_created.geo")
