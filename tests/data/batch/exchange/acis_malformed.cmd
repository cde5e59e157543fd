// An edge points at a record the file does not hold: the run fails with the record's line and the
// document is not saved.
Objects.ImportACIS("acis_malformed.sat")
Objects.Save("never_written.geo")
