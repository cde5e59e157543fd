// The seven-curve yacht's loft generator (Cp 0.60 alone) at its design draught of 4 m. The stern
// profile rises through the draught, so the section area curve meets the base line tangentially
// there and passes through what the stern's sections hold; the hull follows the curve without a
// warning, holding its volume and LCB. The hull's hydrostatics at that draught: volume in m3,
// centre in cm; saved, opened again, the same hull is generated.
G = CNLoftGeneration1
Print G.DesignDraught
Print G.Hydrostatics.Draught
Print Int(G.Hydrostatics.Volume)
Print Int(G.Hydrostatics.LCB * 100)
Objects.Save("yacht_loftgen_saved.geo")
Objects.open("yacht_loftgen_saved.geo")
H = CNLoftGeneration1
Print Int(H.Hydrostatics.Volume)
Print Int(H.Hydrostatics.LCB * 100)
