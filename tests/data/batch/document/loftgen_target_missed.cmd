// The closed small ship's loft generator asked for Cp 0.62 with its centre of buoyancy at X 44.85:
// the section area curve holds both, and with stations added between the given ones where its
// sections depart the lofted hull holds the curve's volume and centre, but not its sections (5 %
// of the largest section short by the stem, where a further station would leave its buttocks
// crossing a waterline's plane away from the waterline). The generation says what the hull reached in a
// warning naming the section that departs most from the curve; the hull's figures are answered
// and the document is saved, and the run fails. (Held above its keel line, the hull
// cannot bring its centre to X 45 at all: asked that, its generation fails.)
G = CNLoftGeneration1
V = G.Hydrostatics.Volume
Print Int(V)
X = G.Hydrostatics.LCB
Print Int(X * 100)
Objects.Save("loftgen_target_missed_saved.geo")
