// The yacht asked for a prismatic coefficient of 0.95, more than its construction can reach, then
// written as a drawing: generator_target_check.py measures the drawn surface at the yacht's
// draught against every value the warnings say it reaches (not the construction curves' values).
M = NEW marlune
M.Name = "Yacht"
M.Cp = 0.95
Print Yacht.Draught
Objects.ExportDxf("yacht.dxf")
