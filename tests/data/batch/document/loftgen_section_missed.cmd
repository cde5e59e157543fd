// The closed small ship's loft generator asked for its hull at a draught of 1.3 m: the hull holds
// the curve's volume but not its sections, those by the stern (X 18.9), where the keel rises
// through the draught, holding more than the curve asks (a station added there takes the hull
// further off its curve than the search goes past). A warning names the section that departs most
// (its area, the curve's, and the departure of the largest section), and the run fails although
// the hull is answered. (The small ship at 1.7 m and the closed ship at 2.2 m, which this journey
// asked before, now follow their curves within 1 %.) Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 1.3
Print Int(G.Hydrostatics.Volume)
