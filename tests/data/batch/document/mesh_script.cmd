// A script on a document: a net line inserted, the mesh mirrored, the document saved.
M.InsertU(1)
M.Mirrored = TRUE
Objects.Save("mesh_script.geo")
