[TCNCurve]
Name=C3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
5.018315 0.877746 0.000000 (Bead at Address 0:0.501832 on Curve C1)
5.009158 2.438873 0.500000
5.000000 4.000000 0.000000 (Vertex 1 on Curve C2)

[TCNCurve]
Name=C1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 0.000000
5.000000 1.000000 0.000000
10.000000 1.500000 0.000000

[TCNCurve]
Name=C2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
0.000000 3.000000 0.000000
5.000000 4.000000 0.000000
10.000000 4.500000 0.000000
Visible=vmBoundsBox

