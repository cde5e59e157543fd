// Nothing selected: the command says why it cannot calculate and the run fails before saving.
FreeFloatandGZHydrostatics
Objects.Save("free_float_unselected.geo")
