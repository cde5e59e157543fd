// The small ship's loft generator (Cp 0.62, the section area curve through the section at the
// forward end of the flat of side, which rises forward of the middle body and leaves the design
// waterplane at X 56.19) at its design draught of 2.5 m: its section area curve holds about
// 1149.7 m3 with its centre about X 45.70, and the hull's own hydrostatics are taken at that
// draught: 1149 m3 at X 45.71, within 0.5 % and 0.25 % of the length of the curve's. Volume in m3,
// centre in cm, Cp in thousandths.
G = CNLoftGeneration1
Print G.DesignDraught
Print G.Hydrostatics.Draught
Print Int(G.Hydrostatics.Volume)
Print Int(G.Hydrostatics.LCB * 100)
Print Int(G.Hydrostatics.Cp * 1000)
Objects.Save("loftgen_hydrostatics.geo")
// The saved document, opened again, regenerates the same hull.
Objects.open("loftgen_hydrostatics.geo")
H = CNLoftGeneration1
Print H.DesignDraught
Print Int(H.Hydrostatics.Volume)
Print Int(H.Hydrostatics.LCB * 100)
