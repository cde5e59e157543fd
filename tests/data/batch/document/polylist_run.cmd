// Permeability and the mirrored display of a polyline list set by macro lines, then saved.
Tank.Permeability=0.95
Tank.Mirrored=TRUE
SAVE polylist_saved.geo
