// A patch point outside its net: the import names the line, nothing is imported, and the run
// fails before the document is saved.
Objects.ImportShipGEN("surfaces_malformed.pla")
Objects.Save("never_written.geo")
