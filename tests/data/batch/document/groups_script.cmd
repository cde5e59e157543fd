// A closed group holding a nested closed group, and an open group naming a polyline: the
// document lists the two polylines around the groups, and saves the file as it was read.
Objects.List
Objects.Save("groups_saved.geo")
