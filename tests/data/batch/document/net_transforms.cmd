// The whole network moves as one body: C3's bead keeps its address on C1 and its end its link to
// C2's vertex, whatever the transformation.
SELECT ALL
MOVE X=10
SAVE net_moved.geo
MOVE X=-10
SCALE X=2 Y=2 Z=2
MIRROR XZ 0
ROTATE Z=90
SAVE net_transformed.geo
