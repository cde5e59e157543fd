// A yacht whose waterline beam is typed wider than its waterline length allows: the line is
// refused, naming the bound, the run fails and nothing is saved.
Y = NEW marlune
Y.Name = "Yacht"
Y.InteractiveUpdate = FALSE
Yacht.BWL = 3.5
Yacht.BWL = 9
Objects.Save("marlune_bwl_over_lwl.geo")
