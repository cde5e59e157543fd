// The hydrostatic tables of the closed 10 x 3 x 2 m box mesh: its settings made by the action
// at the stored draught, then given a draught list and a choice of columns, computed, saved and
// computed again from the reloaded settings.
Select Box
HydrostaticCurves
Objects[1].Draughts = "1.5, 0.5, 1"
Objects[1].TableOptions = "[svDraught, svDisplacement, svVolume, svVCB, svKMT, svWaterplaneArea, svCb]"
HydrostaticCurves
Print Objects[1].Draughts
Objects.Save("hydrostatic_tables_saved.geo")
Objects.Open("hydrostatic_tables_saved.geo")
Select Box
HydrostaticCurves
