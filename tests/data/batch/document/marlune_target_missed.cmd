// A yacht asked for a prismatic coefficient of 0.95, more than its construction can reach: the
// generated surface is measured, and each target it misses by more than half a percent is named
// with the value the surface reaches; the run fails. The Cp row then shows what the surface reaches,
// as the warning names it, and generated again from it the surface holds it.
M = NEW marlune
M.Name = "Yacht"
M.Cp = 0.95
Print Int(Yacht.Cp * 1000)
Print Int(Yacht.Hydrostatics.Cp * 1000)
M.Generate
Print Int(Yacht.Cp * 1000)
Print Int(Yacht.Hydrostatics.Cp * 1000)
// A Cp the construction can reach: the surface holds it (its own net loses a little of what the
// curves are matched to, and the curves are matched again for it), and the row keeps it.
N = NEW marlune
N.Name = "Reachable"
N.Cp = 0.55
Print Int(Reachable.Cp * 10000 + 0.5)
Print Int(Abs(Reachable.Hydrostatics.Cp - 0.55) * 10000 + 0.5)
