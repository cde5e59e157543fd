// Polylines selected by kind and moved up, then everything scaled flat along X: the unnamed
// polyline and B-spline that lay along X are left without an extent and purged once the run ends
// (after the save); the named ones, and the named single point, stay.
SELECT NONE
SELECT POLYLINES
MOVE Z=1
SELECT ALL
SCALE X=0
SAVE folded_curves_saved.geo
