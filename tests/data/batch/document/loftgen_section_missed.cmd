// The small ship's loft generator asked for its hull at a draught of 1.5 m, where the stern rises
// through the waterplane: the stations by the stern hold less than the section area curve asks,
// and the stations forward, which make up the volume, swell past it and sag between them. The
// hull holds the curve's volume but not its sections: a warning names the section that departs
// most (its area, the curve's, and the departure of the largest section), and the run fails
// although the hull is answered. Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 1.5
Print Int(G.Hydrostatics.Volume)
