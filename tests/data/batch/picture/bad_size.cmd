Objects.ExportWindowsBitmap("huge.png", 640, 0)
