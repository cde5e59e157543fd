// A polygon list with a stored draught, drawn mirrored: selected, moved and saved; the draught
// and the mirrored display are written back.
SELECT Plates
MOVE X=2
SAVE polygons_saved.geo
