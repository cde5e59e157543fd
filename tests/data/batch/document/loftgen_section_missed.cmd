// The closed small ship's loft generator asked for its hull at a draught of 1.35 m: the hull holds
// the curve's volume but not its sections, one beside the middle body (X 33.6) holding less than
// the curve asks. A warning names the section that departs most (its area, the curve's, and the
// departure of the largest section), and the run fails although the hull is answered. (The small
// ship at 1.7 m and the closed ship at 2.2 m and 1.3 m, which this journey asked before, now follow
// their curves within 1 %.) Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 1.35
Print Int(G.Hydrostatics.Volume)
