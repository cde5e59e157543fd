Objects.ImportIGES("iges_malformed.igs")
Objects.Save("never_written.geo")
