// A document of a polyline, a B-spline, a circle, an arc, a mesh and a bilinear surface written
// as a SAT file by the script command.
Objects.ExportACIS("exchange.sat")
