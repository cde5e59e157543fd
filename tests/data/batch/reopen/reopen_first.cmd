// A box from an older file floats at half its height; given a draught of its own, it is saved
// (with the Wiro curve coloured by the macro before). Two tanks from the centre plane: one closed, one open
// on the centre plane (a half body completed by its mirror image).
Print "Barge draught " Barge.DesignDraught
Barge.DesignDraught = 1.25
Print "Barge volume " Barge.Hydrostatics.Volume
Print "Tank breadth " Tank.Hydrostatics.BMax
Print "Tank volume " Tank.Hydrostatics.Volume
Print "HalfTank breadth " HalfTank.Hydrostatics.BMax
Print "HalfTank volume " HalfTank.Hydrostatics.Volume
Objects.Save("reopened.geo")
