// A point whose number is no number: the import names it, nothing is imported, and the run fails
// before the document is saved.
Objects.ImportSeasafe("seasafe_malformed.in")
Objects.Save("never_written.geo")
