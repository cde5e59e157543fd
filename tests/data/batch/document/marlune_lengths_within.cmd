// A yacht lengthened and its waterline with it, within the bounds: the yacht holds the lengths typed and is saved.
Y = NEW marlune
Y.Name = "Yacht"
Y.InteractiveUpdate = FALSE
Yacht.LOA = 14
Yacht.LWL = 12.5
Yacht.FwdOverhang = 1.5
Print Yacht.LOA
Print Yacht.LWL
Print Yacht.FwdOverhang
Objects.Save("marlune_lengths_within.geo")
