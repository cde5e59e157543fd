// A curve that another follows cannot have its points reversed: the line fails, saying why.
W = NEW wirocurve
W.Name = "Follower"
W.Add(0, 0, 1)
W.Add(2.5, 0, 1)
W.Add(5, 0, 1)
W.Add(7.5, 0, 1)
W.Add(10, 0, 1)
W.Offset("Keel", "Z")
Keel.ReversePoints
Objects.Save("wiro_reverse_dependant.geo")
