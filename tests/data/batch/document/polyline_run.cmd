// A chine made by the macro block (one point line without Z, closed), coloured, moved and saved.
POLYLINE Chine
0 0 0
10 1.5 0.2
20 2
CLOSE
END
Chine.Color=clRed
SELECT Chine
MOVE X=1
SAVE polyline_saved.geo
