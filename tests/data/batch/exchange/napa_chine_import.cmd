// The definition text written from the network read into another document, which is saved,
// opened again and saved once more.
Objects.ImportNapaSurface("napa_chine.txt")
Objects.Save("napa_chine_imported.geo")
Objects.Open("napa_chine_imported.geo")
Objects.Save("napa_chine_reloaded.geo")
