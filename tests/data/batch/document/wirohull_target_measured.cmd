// The seven-curve Wiro hull asked for 6000 t, then for a prismatic coefficient of 0.9, more than
// its volume controls can give it, then written as a drawing: generator_target_check.py measures
// the drawn surface at the hull's draught against the displacement and the coefficient the
// warnings say it reaches (the coefficient of its largest section, which the mesh's frontal area
// once made 0.516 for a surface of 0.773).
Print H.Draught
H.DISP = 6000
H.CP = 0.9
Objects.ExportDxf("wiro.dxf")
