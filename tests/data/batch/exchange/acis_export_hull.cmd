// A document of curves and a bicubic hull surface written as a SAT file, then the selected surface
// alone.
Objects.ExportACIS("hull.sat")
Select "Hull"
Objects.ExportACIS("hull_only.sat", TRUE)
