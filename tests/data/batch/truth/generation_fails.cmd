// A Crossnet surface on two curves cannot generate: the run says why, saves and exits 1.
S1.Selected = TRUE
Print S1.Type
Objects.Save("generated.geo")
