SELECT ALL
exportiges
SAVE never_written.geo
