// A deck file of two structures read into polygon lists, saved, opened again and saved once more.
Objects.ImportAqwaDAT("aqwa_two_structures.dat")
Objects.Save("aqwa_panels_imported.geo")
Objects.Open("aqwa_panels_imported.geo")
Objects.Save("aqwa_panels_reloaded.geo")
