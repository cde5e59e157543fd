Objects.ExportWindowsBitmap("view.xyz")
