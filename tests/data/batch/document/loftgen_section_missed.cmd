// The closed small ship's loft generator asked for its hull at a draught of 2.2 m: the hull holds
// the curve's volume but not its sections, those aft of the middle body (X 25.8) holding more
// than the curve asks (a station added there carries the lofted lines below the keel line, and is
// not kept). A warning names the section that departs most (its area, the curve's, and the
// departure of the largest section), and the run fails although the hull is answered. (The small
// ship at 1.7 m, which this journey once asked, now follows its curve within 1 %.) Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 2.2
Print Int(G.Hydrostatics.Volume)
