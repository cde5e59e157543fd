// The closed small ship's loft generator asked for a full form, a prismatic coefficient of 0.70
// alone, at its design draught of 2.5 m: the section area curve converges (1190.2 m3, its centre
// at X 41.01, a full run with a steadily rising area) and the hull is generated from it; the
// generator reports on the console that the hull holds 4.4 % less, the sections by the transom
// being asked for more than the stern rising to it gives. Volume in m3, centre in cm; saved and
// opened again, the same hull is generated.
G = CNLoftGeneration1
Print G.DesignDraught
Print Int(G.Hydrostatics.Volume)
Print Int(G.Hydrostatics.LCB * 100)
Objects.Save("loftgen_closed_full_saved.geo")
Objects.open("loftgen_closed_full_saved.geo")
H = CNLoftGeneration1
Print H.DesignDraught
Print Int(H.Hydrostatics.Volume)
Print Int(H.Hydrostatics.LCB * 100)
