[TCNCurve]
Name=WL0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNPlaneConstraint
 Direction=Z
 Parameter=0.0000000000
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
0.000000 0.000000 0.000000
5.000000 2.000000 0.000000
10.000000 0.250000 0.000000

[TCNCurve]
Name=WL2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNPlaneConstraint
 Direction=Z
 Parameter=2.0000000000
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
0.000000 0.500000 2.000000
5.000000 3.000000 2.000000
10.000000 1.125000 2.000000

[TCNCurve]
Name=ST0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNPlaneConstraint
 Direction=X
 Parameter=0.0000000000
NumPoints=2
0.000000 0.000000 0.000000 (Vertex 0 on Curve WL0)
0.000000 0.500000 2.000000 (Vertex 0 on Curve WL2)

[TCNCurve]
Name=ST5
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNPlaneConstraint
 Direction=X
 Parameter=5.0000000000
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
5.000000 2.000000 0.000000 (Vertex 1 on Curve WL0)
5.000000 2.750000 1.000000
5.000000 3.000000 2.000000 (Vertex 1 on Curve WL2)

[TCNCurve]
Name=ST10
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNPlaneConstraint
 Direction=X
 Parameter=10.0000000000
NumPoints=2
10.000000 0.250000 0.000000 (Vertex 2 on Curve WL0)
10.000000 1.125000 2.000000 (Vertex 2 on Curve WL2)

[TCNSurface]
Name=HULL
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=5
WL0
WL2
ST0
ST5
ST10
DrawParameters=TRUE

[TPolyline]
NumPoints=3
  7.500000   0.000000   0.000000
  7.500000   1.250000   1.000000
  7.500000   2.125000   2.000000
Name=Frame 7.5
