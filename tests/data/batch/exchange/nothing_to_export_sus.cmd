// The document holds no polyline list (its one entity is a polyline): the SUS export has nothing
// to write, says so, writes no file and fails the run.
Objects.ExportSUS("none.sus")
