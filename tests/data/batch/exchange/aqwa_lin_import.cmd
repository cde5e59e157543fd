// The line file read into another document, which is saved, opened again and saved once more.
Objects.ImportAqwaLIN("aqwa_sections.lin")
Objects.Save("aqwa_sections_imported.geo")
Objects.Open("aqwa_sections_imported.geo")
Objects.Save("aqwa_sections_reloaded.geo")
