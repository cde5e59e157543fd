// A station refers to a curve the text does not define: the messages are printed, nothing is
// imported, and the run fails before the document is saved.
Objects.ImportNapaSurface("napa_malformed.txt")
Objects.Save("never_written.geo")
