// The Crossnet ship as a closed network: its flats end on beads on the midship section (X 45)
// and its sections on beads on the stem, stern and deck. Lengthened by a body of 10 and taken
// back to its first state, the transformation merges that state back: every point is as it was,
// the flats' beads on the rebuilt midship section included (they crept by 1.5e-8), and the
// document saved then is the document as opened. A second transformation merges the body back:
// the stem's tip moves from X 90.5 to 100.5 and the new section stands at X 55.
N0 = Objects.Count
Y0 = FlatOfSide[1].Y
Z0 = FlatOfSide[1].Z
Y1 = FlatOfBottom[1].Y
Z1 = FlatOfBottom[1].Z
S0 = SectionForward[0].Z
T = NEW CNHullTransformation
T.Start(Hull)
T.AddPMB(10)
T.SetState(0)
T.MergeBack
Print Stem[8].X
IF Objects.Count = N0 THEN Print "No entity of the body reaches the document"
D = Abs(FlatOfSide[1].Y - Y0) + Abs(FlatOfSide[1].Z - Z0) + Abs(FlatOfBottom[1].Y - Y1) + Abs(FlatOfBottom[1].Z - Z1) + Abs(SectionForward[0].Z - S0)
Print D
IF D = 0 THEN Print "Every bead is back where it was"
Objects.Save("cnship_closed_back.geo")
T2 = NEW CNHullTransformation
T2.Start(Hull)
T2.AddPMB(10)
T2.MergeBack
Print Stem[8].X
Print CNForwardMidshipSection1[0].X
IF Objects.Count > N0 THEN Print "The body adds its section and curves as entities"
Objects.Save("cnship_closed_lengthened.geo")
