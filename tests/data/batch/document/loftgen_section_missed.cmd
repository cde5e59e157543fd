// The small ship's loft generator asked for its hull at a draught of 1.7 m: the hull holds the
// curve's volume but not its sections, one forward of the middle body holding a little more than
// the curve asks (at 2.1 m one by the rising stem held less, until the design waterline was made
// to pass through sections made to the curve nearer the stem). A warning names the section that
// departs most (its area, the curve's, and the departure of the largest section), and the run
// fails although the hull is answered. Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 1.7
Print Int(G.Hydrostatics.Volume)
