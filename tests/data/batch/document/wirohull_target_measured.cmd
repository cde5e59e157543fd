// The seven-curve Wiro hull asked for 6000 t, more than its volume controls can give it, then
// written as a drawing: generator_target_check.py measures the drawn surface's displacement at
// the hull's draught against the one the warning says it reaches.
Print H.Draught
H.DISP = 6000
Objects.ExportDxf("wiro.dxf")
