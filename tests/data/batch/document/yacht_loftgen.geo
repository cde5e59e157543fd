[TCNMonohullGenerator]
Name=CNLoftGeneration1
Draught=4.000
NumCurves=7
Midship
Stem
Stern
Transom
Deck
SectionAft
SectionForward
GenerationSections=-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150
Sections=(10, 95, 5)
Waterlines=(1, 7, 1)
Buttocks=(1, 7, 1)
DrawSections=TRUE
DrawWaterlines=TRUE
DrawButtocks=TRUE
DrawContourColors=TRUE
Constraints=gcCp
TargetCp=0.60

[TCNCurve]
Name=Midship
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=5
50.000000 0.000000 0.000000
50.000000 4.500000 0.500000
50.000000 7.200000 2.200000
50.000000 8.000000 4.500000
50.000000 8.000000 8.000000

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=4
50.000000 0.000000 0.000000 (Vertex 0 on Curve Midship)
78.000000 0.000000 0.300000
95.000000 0.000000 3.000000
100.000000 0.000000 8.000000

[TCNCurve]
Name=Stern
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
50.000000 0.000000 0.000000 (Vertex 0 on Curve Midship)
25.000000 0.000000 1.000000
8.000000 0.000000 4.500000

[TCNCurve]
Name=Transom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
8.000000 0.000000 4.500000 (Vertex 2 on Curve Stern)
7.500000 3.500000 5.500000
7.000000 5.500000 8.000000

[TCNCurve]
Name=Deck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNInterpolateConstraint
  Vertex=1
TCNInterpolateConstraint
  Vertex=3
NumPoints=5
7.000000 5.500000 8.000000 (Vertex 2 on Curve Transom)
25.000000 7.300000 8.000000
50.000000 8.000000 8.000000 (Vertex 4 on Curve Midship)
78.000000 5.800000 8.000000
100.000000 0.000000 8.000000 (Vertex 3 on Curve Stem)

[TCNCurve]
Name=SectionAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
25.000000 0.000000 1.000000 (Vertex 1 on Curve Stern)
25.000000 3.500000 1.600000
25.000000 6.000000 3.500000
25.000000 7.300000 8.000000 (Vertex 1 on Curve Deck)

[TCNCurve]
Name=SectionForward
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
78.000000 0.000000 0.300000 (Vertex 1 on Curve Stem)
78.000000 2.500000 1.200000
78.000000 4.500000 3.500000
78.000000 5.800000 8.000000 (Vertex 3 on Curve Deck)
