Select "Sheer"
Objects.ExportDxf("sel.dxf", TRUE)
Objects.ExportDxf("all.dxf")
