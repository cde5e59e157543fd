// The document's waterlines, stations tied to them (and a surface over them) written as a
// geometry definition text.
Objects.ExportNapaSurface("napa_hull.txt")
