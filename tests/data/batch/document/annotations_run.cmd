// An old dimension block, a circle and a leader, all selected, lifted by 1 and saved: the
// dimension is written as a linear dimension.
SELECT ALL
MOVE Z=1
SAVE annotations_saved.geo
