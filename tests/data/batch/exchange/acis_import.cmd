// A hand-written SAT file of three bodies (two spline faces and a plane face; an arc written as a
// rational curve and a straight edge; three straight sides) read into the document, which is saved,
// opened again and saved once more.
Objects.ImportACIS("acis_import.sat")
Objects.Save("acis_imported.geo")
Objects.Open("acis_imported.geo")
Objects.Save("acis_reloaded.geo")
