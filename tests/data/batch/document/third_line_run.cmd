MESSAGE before the save
SAVE other.geo
FROBNICATE the hull
SAVE never_written.geo
