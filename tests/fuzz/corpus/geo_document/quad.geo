[TCNCurve]
Name=C1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000
1.000000 0.000000 0.000000

[TCNCurve]
Name=C2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 1.000000 0.000000
1.000000 1.000000 0.000000

[TCNCurve]
Name=C3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
1.000000 0.000000 0.000000 (Vertex 1 on Curve C1)
1.000000 1.000000 0.000000 (Vertex 1 on Curve C2)

[TCNCurve]
Name=C4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000 (Vertex 0 on Curve C1)
0.000000 1.000000 0.000000 (Vertex 0 on Curve C2)

[TCNSurface]
Name=S1
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=4
C1
C2
C3
C4
DrawParameters=TRUE

