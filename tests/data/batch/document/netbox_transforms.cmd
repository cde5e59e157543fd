// A closed box of twelve network curves (4 x 2 x 1, wholly below its design draught) and the
// surface over them, transformed as one body; every stage is saved for the volume reader.
SELECT ALL
MOVE X=10
SAVE netbox_moved.geo
ROTATE Z=90
SAVE netbox_rotated.geo
SCALE 2
SAVE netbox_scaled.geo
MIRROR XZ 0
SAVE netbox_mirrored.geo
