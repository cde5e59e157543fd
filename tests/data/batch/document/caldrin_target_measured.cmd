// The ship asked for a bilge radius of 4 m, whose spline bilge holds more than the circle of that
// radius, then written as a drawing: generator_target_check.py measures the drawn surface's
// largest section at the ship's draught against the area the warning says it reaches.
C = NEW caldrin
C.Name = "Ship"
C.BilgeRadius = 4
Print Ship.Draught
Objects.ExportDxf("ship.dxf")
