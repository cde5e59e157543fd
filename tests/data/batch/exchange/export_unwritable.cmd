Objects.ExportDxf("no_such_folder/out.dxf")
