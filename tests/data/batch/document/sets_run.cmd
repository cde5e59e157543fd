// Two surfaces sharing the rung R1, their union U1 and group G1, a lofting L and a loft fit LF of
// S1 to L. Everything is raised: the surfaces, the union and the group regenerate over the moved
// curves, while the fit keeps the vertices, edges and faces it was generated with; G1 is coloured.
SELECT ALL
MOVE Z=1
G1.Color=clRed
SAVE out.geo
