// A yacht whose waterline is typed longer than the yacht less its bow overhang: the line is
// refused, naming the bound, the run fails and nothing is saved.
Y = NEW marlune
Y.Name = "Yacht"
Y.InteractiveUpdate = FALSE
Yacht.LWL = 11
Yacht.LWL = 20
Objects.Save("marlune_lwl_over_loa.geo")
