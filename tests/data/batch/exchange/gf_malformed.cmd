// A component that names a representation the file has not defined: the import fails naming it.
Objects.ImportGF("gf_malformed.gf")
Objects.Save("gf_malformed_saved.geo")
