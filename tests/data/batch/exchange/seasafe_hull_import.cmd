// The lines file read into another document, which is saved, opened again and saved once more.
Objects.ImportSeasafe("seasafe_hull.in")
Objects.Save("seasafe_hull_imported.geo")
Objects.Open("seasafe_hull_imported.geo")
Objects.Save("seasafe_hull_reloaded.geo")
