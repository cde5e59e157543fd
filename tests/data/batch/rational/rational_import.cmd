// A file of a rational quarter-circle arc and a rational eighth of a sphere, read into a new
// document, saved, and written out again as IGES (with its full digits) for measuring.
Objects.ImportIGES("rational.igs")
Objects.Save("rational_imported.geo")
Objects.ExportIGES("rational_roundtrip.igs")
