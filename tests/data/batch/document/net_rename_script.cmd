// A curve of the network is renamed by a script line: C3's bead on it follows the new name, the
// old name is free again for a new curve, and the saved file holds the new name throughout.
C1.Name = "Keel"
Print Keel.Name
Print Keel.Count
N = NEW cncurve
N.Add([0, 6, 0])
N.Add([10, 6, 0])
N.Name = "C1"
Print N.Name
Print Objects.Count
Objects.Save("net_rename_saved.geo")
Objects.Open("net_rename_saved.geo")
Print Keel.Name
Print C1.Name
Print Objects.Count
