// Script members of a Crossnet surface: its curves counted, tested, removed and added through an
// alias; a second reference to the same curve is refused.
c = C1
n = S1.Curves.Count
Print n
Print S1.Curves.Contains(c)
S1.Curves.Remove(c)
n = S1.Curves.Count
Print n
S1.Curves.Add(c)
S1.Curves.Add(c)
