Objects.ExportWindowsBitmap("ship.png")
