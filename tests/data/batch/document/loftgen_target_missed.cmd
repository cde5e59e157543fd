// The closed small ship's loft generator asked for Cp 0.62 with its centre of buoyancy at X 44.85:
// the section area curve holds both, but the lofted hull, held within its deck and above its keel
// line, does not: it holds 0.7 % less than the curve's volume, its centre 0.04 m aft of it, and its
// sections by the stem fall up to 3 % of the largest section short (a station added there left the
// sections by the stern below the keel line, and is not kept). The generation says what the hull
// reached in a warning naming the section that departs most from the curve; the hull's figures are
// answered and the document is saved, and the run fails. (Held above its keel line, the hull
// cannot bring its centre to X 45 at all: asked that, its generation fails.)
G = CNLoftGeneration1
V = G.Hydrostatics.Volume
Print Int(V)
X = G.Hydrostatics.LCB
Print Int(X * 100)
Objects.Save("loftgen_target_missed_saved.geo")
