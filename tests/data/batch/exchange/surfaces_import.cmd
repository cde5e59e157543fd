// Hull files of four other programs read into the document, which is saved, opened again and
// saved once more; then its surfaces are written as a surface file.
Objects.ImportHullCAD("surfaces_hull.hcd")
Objects.ImportShipGEN("surfaces_patches.pla")
Objects.ImportFastShip("surfaces_hull.srf")
Objects.ImportArchimedesMB("surfaces_hull.hll")
Objects.Save("surfaces_imported.geo")
Objects.Open("surfaces_imported.geo")
Objects.Save("surfaces_reloaded.geo")
Objects.ExportFastShip("surfaces_out.srf")
