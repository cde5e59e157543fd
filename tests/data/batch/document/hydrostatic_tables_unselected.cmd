// Without a selected hull the action cannot compute anything and says so.
HydrostaticCurves
Objects.Save("hydrostatic_tables_unselected.geo")
