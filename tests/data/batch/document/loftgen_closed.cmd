// The small ship as a closed network: the flats end on beads where the midship sections run,
// and the sections on beads where the stem, stern and deck cross their planes, so the document
// loads without a warning of a curve tied to a point its host does not pass through. Its loft
// generator (Cp 0.62) at the design draught of 2.5 m: volume in m3, centre in cm, Cp in
// thousandths; the saved document, opened again, loads as cleanly and regenerates the same hull.
G = CNLoftGeneration1
Print G.DesignDraught
Print Int(G.Hydrostatics.Volume)
Print Int(G.Hydrostatics.LCB * 100)
Print Int(G.Hydrostatics.Cp * 1000)
Objects.Save("loftgen_closed_saved.geo")
Objects.open("loftgen_closed_saved.geo")
H = CNLoftGeneration1
Print H.DesignDraught
Print Int(H.Hydrostatics.Volume)
Print Int(H.Hydrostatics.LCB * 100)
