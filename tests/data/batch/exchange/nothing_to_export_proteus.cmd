// The document holds no polyline list (its one entity is a polyline): the Proteus export has nothing
// to write, says so, writes no file and fails the run.
Objects.ExportProteus("none.dam")
