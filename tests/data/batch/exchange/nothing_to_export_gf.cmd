// The document holds no polyline list (its one entity is a polyline): the GF export has nothing
// to write, says so, writes no file and fails the run.
Objects.ExportGF("none.gf")
