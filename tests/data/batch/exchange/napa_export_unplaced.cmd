// Straight curves without a plane cannot be placed on a location surface: the export fails and
// writes no file.
Objects.ExportNapaSurface("never_written.txt")
