// A yacht shortened below its waterline and bow overhang: the line is refused, naming the bound.
Y = NEW marlune
Y.Name = "Yacht"
Y.InteractiveUpdate = FALSE
Yacht.LOA = 10
Objects.Save("marlune_loa_under_lwl.geo")
