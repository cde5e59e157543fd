// The yacht's resistance asked for with no hull selected: the command says why and the run fails.
cmdDelftSeriesResistance
Objects.Save("never_written.geo")
