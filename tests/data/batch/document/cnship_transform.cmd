// A Crossnet ship without middle body lengthened by a body of 10 at its midship section (X 45)
// and merged back. Independently of the program: below the design draught 2.4 the midship
// section's points (45, 0, 0), (45, 3, 0), (45, 4.6, 0.4), (45, 5, 2), cut at Z 2.4 on the way to
// (45, 5, 6), bound a polygon of 11.2 per side, 22.4 in all, which the section's spline lies
// inside of; so the body adds less than 10 x 22.4 = 224, and, with the deck spanning the body
// straight, more than 195 (it added 185 when that span was a spline swinging in). Everything
// forward of X 45 moves 10 forward: the stem's tip from X 90.5 to 100.5, the new section's keel
// point to X 55.
// The transformation measures the hull as the document does (it once found it 0.24 % heavier).
H0 = Hull.Hydrostatics.Volume
T = NEW CNHullTransformation
T.Start(Hull)
V0 = T.Parameter("Volume")
Print V0
E = Abs(V0 - H0) / H0
IF E < 0.0001 THEN Print "The transformation measures the hull as the document does"
T.AddPMB(10)
V1 = T.Parameter("Volume")
Print V1
Print T.StateCount
Print T.StateName(1)
D = V1 - V0
IF D > 195 THEN
  IF D < 224 THEN
    Print "The body adds less than its prism and more than 195"
  ENDIF
ENDIF
T.MergeBack
Print Stem[8].X
Print CNForwardMidshipSection1[0].X
// The section forward of the body hangs on the hull (on the stem and the deck where they cross
// X 70) without defining it: it moves with the hull, whole, to X 80, still on the deck. It once
// stayed at X 70 with its deck end re-bound by index to the body's new deck point at X 55. Its
// deck end, a bead on the deck, stands within a hundred-thousandth of X 80 (in millimetres).
Print SectionForward[1].X
Print Int(SectionForward[3].X * 1000 + 0.5)
Objects.Save("cnship_lengthened.geo")
// The saved hull, opened again, measures as the lengthened state did (within 0.01 %).
Objects.Open("cnship_lengthened.geo")
Print Stem[8].X
V2 = Hull.Hydrostatics.Volume
E = Abs(V2 - V1) / V1
IF E < 0.0001 THEN Print "The saved hull holds the lengthened volume"
// A hull that already has a body takes no second one: the line fails the run.
T2 = NEW CNHullTransformation
T2.Start(Hull)
T2.AddPMB(5)
