// A section of the list reached by its index and edited; an index past the end fails.
L = Tank[2]
L.Add(1,2,3)
N = Tank[2].Count
Print N
Print Tank.Count
B = Tank[9]
