// A ruled surface on C1 and C2 and a loft through C1, C2 and C3: deleting C3 leaves the ruled
// surface as it was and the loft through two curves; deleting C2 takes the ruled surface with it
// and leaves the loft with one curve, which cannot be lofted.
DELETE C3
SAVE referenced_first.geo
DELETE C2
SAVE referenced_second.geo
