// The saved document reopened: the box floats at the draught it was given, the curve keeps its
// colour through another saving.
Print "Barge draught " Barge.DesignDraught
Print "Barge volume " Barge.Hydrostatics.Volume
Print "Barge waterline " Barge.Hydrostatics.Draught
Print "Tank breadth " Tank.Hydrostatics.BMax
Objects.Save("again.geo")
