// A yacht asked for a prismatic coefficient of 0.95, more than its construction can reach: the
// generated surface is measured, and each target it misses by more than half a percent is named
// with the value the surface reaches; the run fails.
M = NEW marlune
M.Name = "Yacht"
M.Cp = 0.95
M.Generate
Print Int(Yacht.Hydrostatics.Cp * 1000)
