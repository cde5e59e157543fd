// A sizing of 100 m at 14 knots asked for a midship coefficient of 0.9: its hull form's bilge
// cannot be drawn with a radius large enough for so small a midship section. The lines are
// written as a drawing: generator_target_check.py measures their sections at the sizing's
// draught, the largest against the one the warning says the hull holds, the volume against the
// sizing's (held within 1 %).
cmdCreateTGeoCNMonohullInitialSizing
S = CNMonohullInitialSizing1
S.LBP = 100
S.Speed = 14
S.Cm = 0.9
S.Output = "soHullForm"
Print S.Draught
Print S.Volume
Objects.ExportDxf("sizing.dxf")
