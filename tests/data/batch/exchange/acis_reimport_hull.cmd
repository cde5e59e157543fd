// The SAT file the program wrote, read into an empty document, which is saved.
Objects.ImportACIS("hull.sat")
Objects.Save("hull_reloaded.geo")
