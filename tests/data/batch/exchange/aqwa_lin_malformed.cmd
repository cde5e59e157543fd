// A line file with a line of blanks: the import names the line, adds nothing and the run stops
// before the save.
Objects.ImportAqwaLIN("aqwa_malformed.lin")
Objects.Save("never_written.geo")
