// The document's file is read-only: saving over it fails at that line and leaves it as it was.
SELECT ALL
MOVE X=1
SAVE polyline.geo
