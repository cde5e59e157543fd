Objects.ImportDxf("dxf_import.dxf")
Objects.Save("dxf_imported.geo")
