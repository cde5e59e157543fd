[TCNMonohullGenerator]
Name=CNLoftGeneration1
Draught=2.500
NumCurves=11
MidshipAft
MidshipForward
Keel
Stem
Stern
Transom
Deck
SectionAft
SectionForward
FlatOfSide
FlatOfBottom
GenerationSections=-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150
Sections=(10, 80, 10)
Waterlines=(1, 5, 1)
Buttocks=(1, 4, 1)
DrawSections=TRUE
DrawWaterlines=TRUE
DrawButtocks=TRUE
DrawContourColors=TRUE
Constraints=gcCp
TargetCp=0.62

[TCNCurve]
Name=MidshipAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=5
40.000000 0.000000 0.000000
40.000000 3.000000 0.000000
40.000000 4.600000 0.400000
40.000000 5.000000 2.000000
40.000000 5.000000 6.000000

[TCNCurve]
Name=MidshipForward
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=5
50.000000 0.000000 0.000000
50.000000 3.000000 0.000000
50.000000 4.600000 0.400000
50.000000 5.000000 2.000000
50.000000 5.000000 6.000000

[TCNCurve]
Name=Keel
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
40.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipAft)
50.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipForward)

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
50.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipForward)
70.000000 0.000000 0.000000
85.000000 0.000000 1.000000
90.000000 0.000000 6.000000

[TCNCurve]
Name=Stern
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
40.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipAft)
20.000000 0.000000 0.500000
5.000000 0.000000 2.000000

[TCNCurve]
Name=Transom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
5.000000 0.000000 2.000000 (Vertex 2 on Curve Stern)
5.200000 2.500000 2.500000
5.500000 4.000000 6.000000

[TCNCurve]
Name=Deck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=8
5.500000 4.000000 6.000000 (Vertex 2 on Curve Transom)
20.000000 4.980000 6.000000
23.000000 5.000000 6.000000
40.000000 5.000000 6.000000 (Vertex 4 on Curve MidshipAft)
50.000000 5.000000 6.000000 (Vertex 4 on Curve MidshipForward)
65.000000 5.000000 6.000000
70.000000 4.980000 6.000000
90.000000 0.000000 6.000000 (Vertex 3 on Curve Stem)

[TCNCurve]
Name=SectionAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
20.000000 0.000000 0.823085 (Bead at Address 0:0.535898 on Curve Stern)
20.000000 2.000000 0.800000
20.000000 3.600000 2.500000
20.000006 4.898430 6.000000 (Bead at Address 0:0.552817 on Curve Deck)

[TCNCurve]
Name=SectionForward
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
70.000000 0.000000 0.570567 (Bead at Address 0:0.372281 on Curve Stem)
70.000000 2.000000 0.300000
70.000000 3.500000 2.000000
69.999998 4.506684 6.000000 (Bead at Address 0:4.458351 on Curve Deck)

[TCNCurve]
Name=FlatOfSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=8
28.000001 4.997756 6.000000 (Bead at Address 0:1.340056 on Curve Deck)
31.000000 4.875372 3.000000
35.000000 4.835580 2.024572
40.000000 4.835580 2.024572 (Bead at Address 0:1.497165 on Curve MidshipAft)
50.000000 4.835580 2.024572 (Bead at Address 0:1.497165 on Curve MidshipForward)
55.000000 4.835580 2.024572
58.000000 4.875372 3.000000
60.885698 4.997757 6.000000 (Bead at Address 0:3.730440 on Curve Deck)

[TCNCurve]
Name=FlatOfBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=6
28.000000 1.000000 0.410000
31.000000 2.977398 0.144183
40.000000 2.977398 0.144183 (Bead at Address 0:0.471995 on Curve MidshipAft)
50.000000 2.977398 0.144183 (Bead at Address 0:0.471995 on Curve MidshipForward)
57.000000 2.977398 0.144183
65.000000 1.000000 0.410000

