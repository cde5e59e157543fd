// The closed small ship's loft generator asked for Cp 0.62 with its centre of buoyancy at X 44.85:
// the section area curve holds both, but the lofted hull cannot follow it (its form holds most of
// a percent less). The generation says what the hull reached in a warning naming the volume and
// centre of both, and the section that departs most from the curve; the hull's figures are
// answered and the document is saved, and the run fails. (Held above its keel line, the hull
// cannot bring its centre to X 45 at all: asked that, its generation fails.)
G = CNLoftGeneration1
V = G.Hydrostatics.Volume
Print Int(V)
X = G.Hydrostatics.LCB
Print Int(X * 100)
Objects.Save("loftgen_target_missed_saved.geo")
