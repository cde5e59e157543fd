// The small ship's loft generator asked for its hull at a draught of 2.1 m, where the stem rises
// through the waterplane: the section area curve meets the base line tangentially there, and
// stations are added between the given ones where the sections depart, but a section by the stem
// still holds less than the curve asks (at 1.2 m one just aft of the middle body did, until the
// station beside it was held above its raised foot). The hull holds the curve's volume but not its
// sections: a warning names the section that departs most (its area, the curve's, and the
// departure of the largest section), and the run fails although the hull is answered. Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 2.1
Print Int(G.Hydrostatics.Volume)
