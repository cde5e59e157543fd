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
GenerationSections=-90, -80, -70, -60, -50, -40, -30, -20, -10, 10, 20, 30, 40, 50, 60, 70, 80, 90, 105, 150
Sections=(10, 80, 10)
Waterlines=(0.25, 5.75, 0.25)
Buttocks=(0.25, 4.75, 0.25)
DrawSections=TRUE
DrawWaterlines=TRUE
DrawButtocks=TRUE
DrawContourColors=TRUE
Constraints=gcCp,gcFOSFwd
TargetCp=0.62

[TCNCurve]
Name=MidshipAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNStraightConstraint
  Vertex=0
TCNStraightConstraint
  Vertex=3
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
NumConstraints=2
TCNStraightConstraint
  Vertex=0
TCNStraightConstraint
  Vertex=3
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
NumConstraints=1
TCNStraightConstraint
  Vertex=0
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
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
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
NumConstraints=5
TCNInterpolateConstraint
  Vertex=1
TCNStraightConstraint
  Vertex=2
TCNStraightConstraint
  Vertex=3
TCNStraightConstraint
  Vertex=4
TCNInterpolateConstraint
  Vertex=6
NumPoints=8
5.500000 4.000000 6.000000 (Vertex 2 on Curve Transom)
20.000000 4.950000 6.000000
28.000000 5.000000 6.000000
40.000000 5.000000 6.000000 (Vertex 4 on Curve MidshipAft)
50.000000 5.000000 6.000000 (Vertex 4 on Curve MidshipForward)
62.000000 5.000000 6.000000
70.000000 4.600000 6.000000
90.000000 0.000000 6.000000 (Vertex 3 on Curve Stem)

[TCNCurve]
Name=SectionAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
20.000000 0.000000 0.500000 (Vertex 1 on Curve Stern)
20.000000 2.000000 0.800000
20.000000 3.600000 2.500000
20.000000 4.950000 6.000000 (Vertex 1 on Curve Deck)

[TCNCurve]
Name=SectionForward
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
70.000000 0.000000 0.000000 (Vertex 1 on Curve Stem)
70.000000 2.000000 0.300000
70.000000 3.500000 2.000000
70.000000 4.600000 6.000000 (Vertex 6 on Curve Deck)

[TCNCurve]
Name=FlatOfSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=1
TCNStraightConstraint
  Vertex=3
NumPoints=8
28.000000 5.000000 6.000000 (Vertex 2 on Curve Deck)
32.000000 5.000000 2.600000
36.000000 5.000000 2.100000
40.000000 5.000000 2.000000 (Vertex 3 on Curve MidshipAft)
50.000000 5.000000 2.000000 (Vertex 3 on Curve MidshipForward)
54.000000 5.000000 2.100000
58.000000 5.000000 2.600000
62.000000 5.000000 6.000000 (Vertex 5 on Curve Deck)

[TCNCurve]
Name=FlatOfBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=1
TCNStraightConstraint
  Vertex=0
NumPoints=4
40.000000 3.000000 0.000000 (Vertex 1 on Curve MidshipAft)
50.000000 3.000000 0.000000 (Vertex 1 on Curve MidshipForward)
62.000000 2.000000 0.000000
70.000000 0.000000 0.000000 (Vertex 1 on Curve Stem)

[TCNParameter]
Name=P1
Value=3.000

[TCNTopologyPoint]
Name=CNPoint1
X=6.000
Y=0.000
Z=1.000
DefinitionX=P1*2
DefinitionY=0
DefinitionZ=1
Color=$0000FF

