// A Crossnet surface on two curves cannot generate: the run says why and fails.
S1.Selected = TRUE
Print S1.Type
Objects.Save("never_written.geo")
