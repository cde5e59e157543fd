// The small ship's loft generator asked for its hull at a draught of 1.2 m, where the stern and
// the stem rise through the waterplane: the section area curve meets the base line tangentially
// there, and stations are added between the given ones where the sections depart, but a section
// just aft of the middle body still holds less than the curve asks (one by the stern did while the
// flat of bottom ended free forward). The hull holds the curve's volume but not its
// sections: a warning names the section that departs most (its area, the curve's, and the
// departure of the largest section), and the run fails although the hull is answered. Volume in m3.
G = CNLoftGeneration1
G.DesignDraught = 1.2
Print Int(G.Hydrostatics.Volume)
