Objects.ImportDXF("entities.dxf")
Print "not reached"
