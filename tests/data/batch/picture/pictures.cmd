Objects.ExportWindowsBitmap("stations.png", 640, 480)
Objects.ExportWindowsBitmap("stations.bmp")
Objects.ExportWindowsBitmap("stations.tif", 640, 480)
Objects.ExportWindowsBitmap
Objects.ExportWindowsMetafile("stations.svg", 320, 240)
Objects.ExportWindowsMetafile
