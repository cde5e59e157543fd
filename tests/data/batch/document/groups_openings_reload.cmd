// The document saved by the groups-and-openings run, opened and saved again unchanged: the
// group and opening blocks read back to what they were written as.
SAVE groups_openings_again.geo
