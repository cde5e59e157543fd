Objects.ExportDXF("hull.dxf")
