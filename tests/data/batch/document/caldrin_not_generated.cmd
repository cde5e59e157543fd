// A ship hull generated, then widened with interactive update off: until it is generated again
// its hull is not the one its parameters describe, and measuring it fails naming the hull instead
// of answering from the narrower net (the volume and the 20 m breadth of the hull before).
C = NEW caldrin
C.Name = "Ship"
C.Generate
Print Int(Ship.Hydrostatics.BMax * 1000 + 0.5)
C.InteractiveUpdate = FALSE
Ship.Beam = 40
Print Ship.Hydrostatics.BMax
Print never_reached
