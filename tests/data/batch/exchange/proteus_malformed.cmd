// A point whose coordinate is no number: the import names the line and the run fails before the save.
Objects.ImportProteus("proteus_malformed.dam")
Objects.Save("never_written.geo")
