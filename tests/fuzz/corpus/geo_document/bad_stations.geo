[TCNLofting]
Name=L1
NumCurves=4
Stem
Keel
Sheer
Midship
Stage1Plane=Waterlines
GenerateStage1Curves=TRUE
Stage2Plane=Buttocks
GenerateStage2Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
GenerateStage3Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
InterpolateStage2Curves=TRUE
Stage1Plane=Waterlines
GenerateStage1Curves=TRUE
Stage2Plane=Buttocks
GenerateStage2Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
GenerateStage3Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
InterpolateStage2Curves=TRUE
Sections=25, 7S
Waterlines=3, 6
Buttocks=2, 4
DrawSections=TRUE
DrawWaterlines=TRUE
DrawButtocks=TRUE
DrawContourColors=TRUE

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 0.000000
0.000000 0.000000 5.000000
0.000000 0.000000 10.000000

[TCNCurve]
Name=Keel
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 0.000000
50.000000 0.000000 0.000000
100.000000 0.000000 0.000000

[TCNCurve]
Name=Sheer
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 10.000000
50.000000 10.000000 10.000000
100.000000 6.000000 10.000000

[TCNCurve]
Name=Midship
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
50.000000 0.000000 0.000000
50.000000 8.000000 3.000000
50.000000 10.000000 10.000000

