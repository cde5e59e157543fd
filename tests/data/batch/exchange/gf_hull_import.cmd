// Both files read into a fresh document, which is saved, opened again and saved once more.
Objects.ImportGF("gf_hull.gf")
Objects.ImportBritFair("gf_hull.bri")
Objects.Save("gf_hull_imported.geo")
Objects.Open("gf_hull_imported.geo")
Objects.Save("gf_hull_reloaded.geo")
