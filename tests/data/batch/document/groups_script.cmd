// Group blocks of kinds this program lacks keep their members and their "[End Group]" lines:
// the document lists the two polylines around the groups, and saves the file as it was read.
Objects.List
Objects.Save("groups_saved.geo")
