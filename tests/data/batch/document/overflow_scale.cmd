// Scaling by 1e300 twice would overflow: the second scale is refused at its line.
SELECT ALL
SCALE 1e300
SAVE scaled_once.geo
SCALE 1e300
SAVE never_written.geo
