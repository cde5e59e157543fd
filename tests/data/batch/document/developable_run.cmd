// A developable surface Plate on C1 and C2: a new colour is saved with it; deleting C1 takes the
// surface with it.
Plate.Color=clRed
SAVE developable_first.geo
DELETE C1
SAVE developable_second.geo
