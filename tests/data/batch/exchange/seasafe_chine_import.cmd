// The lines file read into another document, which is saved, opened again and saved once more.
Objects.ImportSeasafe("seasafe_chine.in")
Objects.Save("seasafe_chine_imported.geo")
Objects.Open("seasafe_chine_imported.geo")
Objects.Save("seasafe_chine_reloaded.geo")
