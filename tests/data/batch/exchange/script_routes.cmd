// The formats the menus reach are reached by a script with the same words and the file's name:
// a scene, element and glyph files are written, a scene with Transform nodes and a binary STL
// whose header begins with "solid" are read, and a drawing whose only entity is a POINT keeps
// its point. A format whose menu command needs no file has no
// script form, and the line says so.
Objects.ExportVRML("scene.wrl")
Objects.ExportANSYS("elements.txt")
Objects.ExportGridGen("glyph.glf")
Objects.Clear
Objects.ImportVRML("transformed.wrl")
Objects.ImportSTL("solid_header_binary.stl")
Objects.ImportDXF("single_point.dxf")
Print Objects.Count
Objects.Save("routes.geo")
Objects.ExportAqwaDAT("panels.dat")
