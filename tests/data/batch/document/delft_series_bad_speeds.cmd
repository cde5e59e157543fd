// A speed list that does not read is refused: the line fails with the list's own message and the
// run stops before the save, instead of keeping the old speeds as if the change had been made.
Hull.Selected = TRUE
cmdDelftSeriesResistance
D = DelftSeries1
D.Speeds = "(1,2"
Objects.Save("never_written.geo")
