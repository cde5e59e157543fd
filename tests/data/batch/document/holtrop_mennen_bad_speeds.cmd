// A speed list that does not read is refused: the line fails with the list's own message and the
// run stops before the save, instead of keeping the old speeds as if the change had been made.
CNLoftGeneration1.Selected = TRUE
cmdHoltropMennenResistance
H = HoltropMennen1
H.Speeds = "(8,12"
Objects.Save("never_written.geo")
