// The surface file written by the first run read into another document, which is saved.
Objects.ImportFastShip("surfaces_out.srf")
Objects.Save("surfaces_reimported.geo")
