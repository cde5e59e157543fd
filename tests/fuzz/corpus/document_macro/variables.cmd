A = 2*3
B = A + Hull
LISTVARIABLES
Hull.Color = clRed
Deck.Name = Floor
SHOW ALL
HIDE Floor
MESSAGE done
STOP
NOT REACHED
