Objects.ImportDxf("dxf_malformed.dxf")
Objects.Save("never_written.geo")
