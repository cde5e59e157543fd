[TCNCurve]
Name=X1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000
4.000000 0.000000 -1.000000

[TCNCurve]
Name=X2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 -1.000000
4.000000 2.000000 -1.000000

[TCNCurve]
Name=X3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000
4.000000 0.000000 0.000000

[TCNCurve]
Name=X4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 0.000000
4.000000 2.000000 0.000000

[TCNCurve]
Name=Y1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000 (Vertex 0 on Curve X1)
0.000000 2.000000 -1.000000 (Vertex 0 on Curve X2)

[TCNCurve]
Name=Y2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
4.000000 0.000000 -1.000000 (Vertex 1 on Curve X1)
4.000000 2.000000 -1.000000 (Vertex 1 on Curve X2)

[TCNCurve]
Name=Y3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000 (Vertex 0 on Curve X3)
0.000000 2.000000 0.000000 (Vertex 0 on Curve X4)

[TCNCurve]
Name=Y4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
4.000000 0.000000 0.000000 (Vertex 1 on Curve X3)
4.000000 2.000000 0.000000 (Vertex 1 on Curve X4)

[TCNCurve]
Name=Z1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000 (Vertex 0 on Curve X1)
0.000000 0.000000 0.000000 (Vertex 0 on Curve X3)

[TCNCurve]
Name=Z2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
4.000000 0.000000 -1.000000 (Vertex 1 on Curve X1)
4.000000 0.000000 0.000000 (Vertex 1 on Curve X3)

[TCNCurve]
Name=Z3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 -1.000000 (Vertex 0 on Curve X2)
0.000000 2.000000 0.000000 (Vertex 0 on Curve X4)

[TCNCurve]
Name=Z4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
4.000000 2.000000 -1.000000 (Vertex 1 on Curve X2)
4.000000 2.000000 0.000000 (Vertex 1 on Curve X4)

[TCNSurface]
Name=Hull
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=12
X1
X2
X3
X4
Y1
Y2
Y3
Y4
Z1
Z2
Z3
Z4
DesignDraught=0.5
DrawParameters=TRUE
