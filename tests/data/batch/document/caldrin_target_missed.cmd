// A ship hull asked for a bilge radius of 4 m: its spline bilge stands outside the circle of that
// radius, so the midship section the surface holds (its own hydrostatics) is larger than the one
// the beam, draught and radius make; a warning names both and the run fails. At the default radius
// the surface holds its midship section and nothing is said.
C = NEW caldrin
C.Name = "Ship"
C.Generate
C.BilgeRadius = 4
C.Generate
// Worked out here: the section of the beam and draught less the two corners a circle of 4 m
// leaves, against the largest section of the surface.
Asked = Ship.Beam * Ship.Draught - (2 - 3.14159265358979 / 2) * 16
Print Int(Asked * 10)
A = Ship.Hydrostatics.MaxSectionArea
Print Int(A * 10)
