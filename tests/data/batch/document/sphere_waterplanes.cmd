// A closed sphere network of twelve quarter arcs: the volume and waterplane area below three
// waterplanes are printed, the document is saved and opened again and the middle one printed
// once more. sphere_journey_check.py compares the figures with the unit sphere's caps and reads
// the saved surface's patch type back.
FOR I = 1 TO 3
  T = (I - 2) * 0.5
  S1.DesignDraught = T
  Line = "Draught " + Str(T) + " volume " + Str(S1.Hydrostatics.Volume) + " waterplane " + Str(S1.Hydrostatics.WaterplaneArea)
  Print Line
NEXT I
Objects.Save("sphere_measured.geo")
Objects.Open("sphere_measured.geo")
S1.DesignDraught = 0
Line = "Reopened draught 0 volume " + Str(S1.Hydrostatics.Volume) + " waterplane " + Str(S1.Hydrostatics.WaterplaneArea)
Print Line
