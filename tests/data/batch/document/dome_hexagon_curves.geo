// Six arcs round a dome's rim, (cos a, sin a, 0.3 (1 - 0.5 cos 2a)), meeting at a = k 60 degrees
// and running on smoothly there, with no surface yet: a window journey makes the surface over them.
[TCNCurve]
Name=A1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
1.000000 0.000000 0.150000
0.965926 0.258819 0.170096
0.866025 0.500000 0.225000
0.707107 0.707107 0.300000
0.500000 0.866025 0.375000

[TCNCurve]
Name=A2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
0.500000 0.866025 0.375000 (Vertex 4 on Curve A1)
0.258819 0.965926 0.429904
0.000000 1.000000 0.450000
-0.258819 0.965926 0.429904
-0.500000 0.866025 0.375000

[TCNCurve]
Name=A3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
-0.500000 0.866025 0.375000 (Vertex 4 on Curve A2)
-0.707107 0.707107 0.300000
-0.866025 0.500000 0.225000
-0.965926 0.258819 0.170096
-1.000000 0.000000 0.150000

[TCNCurve]
Name=A4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
-1.000000 0.000000 0.150000 (Vertex 4 on Curve A3)
-0.965926 -0.258819 0.170096
-0.866025 -0.500000 0.225000
-0.707107 -0.707107 0.300000
-0.500000 -0.866025 0.375000

[TCNCurve]
Name=A5
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
-0.500000 -0.866025 0.375000 (Vertex 4 on Curve A4)
-0.258819 -0.965926 0.429904
0.000000 -1.000000 0.450000
0.258819 -0.965926 0.429904
0.500000 -0.866025 0.375000

[TCNCurve]
Name=A6
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
0.500000 -0.866025 0.375000 (Vertex 4 on Curve A5)
0.707107 -0.707107 0.300000
0.866025 -0.500000 0.225000
0.965926 -0.258819 0.170096
1.000000 0.000000 0.150000 (Vertex 0 on Curve A1)
