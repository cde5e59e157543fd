// A curve network: C3 starts on a bead of C1 and ends on a vertex of C2. C1 is raised, C3's bead
// follows it, C2 is coloured, and the document is saved.
SELECT C1
MOVE Z=1
C2.Color=clRed
SAVE net_saved.geo
