// The closed 10 x 3 x 2 m box with a stored free-floating configuration (G 0.6 m above the keel,
// the draught 0.8 m): the GZ table of its command, saved, reopened and calculated again from the
// file. Up to 25° neither the deck edge (38.7°) nor the bilge (28.1°) reach the water, so the
// levers are the wall-sided ones: KB 0.4, BMT 3² / (12 x 0.8) = 0.9375, GM 0.7375,
// GZ = sin(heel) (0.7375 + 0.46875 tan²(heel)): 0.000, 0.065, 0.131, 0.200, 0.273, 0.355.
Select Box
FreeFloatandGZHydrostatics
Print Objects[1].DeckName
Objects.Save("free_float_saved.geo")
Objects.Open("free_float_saved.geo")
Select Box
FreeFloatandGZHydrostatics
