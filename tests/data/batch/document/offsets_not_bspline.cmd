// A point mesh has contours but is no B-spline surface: the table refuses it, adds nothing and
// fails the run.
Select Grid
cmdCreateTableOfOffsets
Objects.Save("offsets_saved.geo")
