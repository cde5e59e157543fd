// A point line of three numbers: the import names it, nothing is imported, and the run fails
// before the document is saved.
Objects.ImportWolfsonLFH("offsets_malformed.lfh")
Objects.Save("never_written.geo")
