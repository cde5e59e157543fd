// The document's polyline lists written as a vessel geometry file, and the selected shell as
// fairing sections.
Objects.ExportGF("gf_hull.gf")
Objects[0].Selected = TRUE
Objects.ExportBritFair("gf_hull.bri")
