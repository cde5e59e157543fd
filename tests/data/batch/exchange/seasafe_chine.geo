[TCNCurve]
Name=KEEL
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNPlaneConstraint
 Direction=Y
 Parameter=0.0000000000
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
0.000000 0.000000 0.000000
5.000000 0.000000 -0.500000
10.000000 0.000000 0.000000

[TCNCurve]
Name=CHINE
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
0.000000 1.000000 0.000000
5.000000 2.000000 1.000000
10.000000 1.500000 0.500000

[TCNCurve]
Name=ST5
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNPlaneConstraint
 Direction=X
 Parameter=5.0000000000
NumPoints=2
5.000000 0.000000 -0.500000 (Vertex 1 on Curve KEEL)
5.000000 2.000000 1.000000 (Vertex 1 on Curve CHINE)

[TCNCurve]
Name=DECK
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNPlaneConstraint
 Direction=Z
 Parameter=1.0000000000
TCNStraightConstraint
  Vertex=1
NumPoints=3
0.000000 1.500000 1.000000
5.000000 2.000000 1.000000 (Vertex 1 on Curve ST5)
10.000000 2.250000 1.000000

[TPolyline]
NumPoints=3
  0.000000   0.000000   1.500000
  4.000000   1.750000   1.500000
  9.000000   2.000000   1.500000
Name=Sheer
