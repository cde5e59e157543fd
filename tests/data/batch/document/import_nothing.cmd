Objects.ImportShipGEN("empty.dat")
