// The Crossnet ship as a closed network: its flats end on beads on the midship section (X 45)
// and its sections on beads on the stem, stern and deck. Lengthened by a body of 10 and taken
// back to its first state, the transformation merges that state back: every point is as it was,
// the flats' beads on the rebuilt midship section included (they crept by 1.5e-8), and the
// document saved then is the document as opened. A second transformation merges the body back:
// the stem's tip moves from X 90.5 to 100.5 and the new section stands at X 55. It then merges
// its first state back over the lengthened document: the stem's tip is back at X 90.5, and the
// sections and flats, which hang on the hull by beads outside the transformed surface, are as
// they were (the forward section's deck bead once came back at X 69.962, the aft section's free
// points beside theirs): the document saved is again the document as opened.
N0 = Objects.Count
FX = SectionForward[3].X
FY = SectionForward[3].Y
SX = SectionForward[0].X
AY = SectionAft[2].Y
AZ = SectionAft[3].Y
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
T2.SetState(0)
T2.MergeBack
Print Stem[8].X
D = Abs(SectionForward[3].X - FX) + Abs(SectionForward[3].Y - FY) + Abs(SectionForward[0].X - SX) + Abs(SectionAft[2].Y - AY) + Abs(SectionAft[3].Y - AZ) + Abs(FlatOfSide[1].Y - Y0)
Print D
IF D = 0 THEN Print "Every bead and point is back where it was"
Objects.Save("cnship_closed_again.geo")
