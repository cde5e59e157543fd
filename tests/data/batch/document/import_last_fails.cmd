Objects.ImportShipGEN("last_fails.pla")
