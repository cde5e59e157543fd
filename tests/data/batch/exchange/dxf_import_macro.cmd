// The macro keyword reads the same file.
IMPORTDXF dxf_import.dxf
SAVE dxf_macro_imported.geo
