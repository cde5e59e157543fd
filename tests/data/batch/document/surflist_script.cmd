// A script on a surface list: mirrored, its second patch reached by index and raised to order 3,
// the document saved; an index past the last patch fails the run.
Hull.Mirrored = TRUE
S = Hull[1]
S.OrderU = 3
Objects.Save("surflist_script.geo")
Hull[2]
