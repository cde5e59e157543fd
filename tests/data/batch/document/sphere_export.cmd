// A closed sphere network of twelve quarter arcs written as a drawing and as a VRML scene, and
// its volume below two waterplanes from the program's own calculation sections.
// sphere_export_check.py reads both files, counts their faces and integrates them against the
// unit sphere and the printed volumes.
Objects.ExportDxf("sphere.dxf")
Objects.ExportVRML("sphere.wrl")
FOR I = 1 TO 2
  T = I - 1
  S1.DesignDraught = T
  Line = "Draught " + Str(T) + " volume " + Str(S1.Hydrostatics.Volume)
  Print Line
NEXT I
