// The definition text written from the network read into another document, which is saved,
// opened again and saved once more.
Objects.ImportNapaSurface("napa_hull.txt")
Objects.Save("napa_hull_imported.geo")
Objects.Open("napa_hull_imported.geo")
Objects.Save("napa_hull_reloaded.geo")
