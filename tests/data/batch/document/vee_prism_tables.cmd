// The hydrostatic tables of a 12 m prism with a V section (keel at 0, half-breadth 1.5 at 2 m):
// a draught range and columns set through the settings, the table against the section's closed
// forms (area 0.75 T^2, centroid 2T/3, waterline breadth 1.5 T) and saved; a bad list then fails.
Select Vee
HydrostaticCurves
Objects[1].Draughts = "(0.5, 1.5, 0.5)"
Objects[1].TableOptions = "[svDraught, svVolume, svVCB, svKMT, svWaterplaneArea, svLCF, svCb, svBMT, svGZ]"
Print Objects[1].TableOptions
HydrostaticCurves
Objects.Save("vee_prism_tables_saved.geo")
// A draught list that cannot be read fails the run at its line.
Objects[1].Draughts = "(1, x"
Objects.Save("vee_prism_tables_not_saved.geo")
