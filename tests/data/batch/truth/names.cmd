// Names built in a loop: a string function's result is a string without its quotes.
N = "S" + Str(3)
Print N
FOR I = 1 TO 2
  C = Objects[I - 1]
  C.Name = "S" + Trim(Str(I))
NEXT I
Objects.List
// An indexed entity name sets a point.
S1[1] = [0, 6, 5]
Print S1[1]
Objects.Save("names.geo")
