Objects.ImportShipGEN("hull.shp")
