// A document that starts with a byte-order mark, or ends its lines with CR alone, loads both
// polylines; the saved file has them in the program's own line ends.
Objects.List
Objects.Save("line_ends_saved.geo")
