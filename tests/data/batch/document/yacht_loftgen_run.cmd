// The seven-curve yacht's loft generator (Cp 0.60 alone) at its design draught of 4 m. The stern
// profile rises towards the draught, so the section area curve asks more of the aft stations than
// the form holds there: those sections take what they hold on their own side of the centreline
// and above their feet, and the stations forward take the rest, balanced about the curve's centre
// so that the hull holds its LCB as well as its volume. The hull's hydrostatics at that draught:
// volume in m3, centre in cm; saved, opened again, the same hull is generated.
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
