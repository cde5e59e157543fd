// Six hundred named polylines: all moved up, then copied and moved along X (the copies take the
// names after the last one present), and saved.
SELECT ALL
MOVE Z=1
MOVE X=2 COPY
SAVE many_polylines_saved.geo
