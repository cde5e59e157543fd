// The closed 10 x 3 x 2 m box with its design draught below its keel: nothing is immersed, so the
// volume reads 0, but there is no centre of buoyancy: its VCB is named by a warning and fails the run.
Box.DesignDraught = -0.5
Print Box.Hydrostatics.Volume
Print Box.Hydrostatics.VCB
Print "not reached"
