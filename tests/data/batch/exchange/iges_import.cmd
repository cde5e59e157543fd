// The files the export run wrote, read into another document, which is saved.
Objects.ImportIGES("hull.igs")
Objects.ImportIGES("hull_only.igs")
Objects.Save("imported.geo")
