[TCNMonohullGenerator]
Name=CNLoftGeneration1
Draught=2.500
NumCurves=2
MidshipAft
MidshipForward
GenerationSections=-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150
Sections=(10, 80, 10)
Waterlines=(1, 5, 1)
Buttocks=(1, 4, 1)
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

