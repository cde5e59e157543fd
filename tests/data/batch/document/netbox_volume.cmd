// Prints the enclosed volume of the box's surface.
Print Hull.Hydrostatics.Volume
