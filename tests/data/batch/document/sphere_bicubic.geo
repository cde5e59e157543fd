[TCNCurve]
Name=A1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
1.000000 0.000000 0.000000
0.965926 0.258819 0.000000
0.866025 0.500000 0.000000
0.707107 0.707107 0.000000
0.500000 0.866025 0.000000
0.258819 0.965926 0.000000
0.000000 1.000000 0.000000

[TCNCurve]
Name=A2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
1.000000 0.000000 0.000000 (Vertex 0 on Curve A1)
0.965926 -0.258819 0.000000
0.866025 -0.500000 0.000000
0.707107 -0.707107 0.000000
0.500000 -0.866025 0.000000
0.258819 -0.965926 0.000000
0.000000 -1.000000 0.000000

[TCNCurve]
Name=A3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
1.000000 0.000000 0.000000 (Vertex 0 on Curve A2)
0.965926 0.000000 0.258819
0.866025 0.000000 0.500000
0.707107 0.000000 0.707107
0.500000 0.000000 0.866025
0.258819 0.000000 0.965926
0.000000 0.000000 1.000000

[TCNCurve]
Name=A4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
1.000000 0.000000 0.000000 (Vertex 0 on Curve A3)
0.965926 0.000000 -0.258819
0.866025 0.000000 -0.500000
0.707107 0.000000 -0.707107
0.500000 0.000000 -0.866025
0.258819 0.000000 -0.965926
0.000000 0.000000 -1.000000

[TCNCurve]
Name=A5
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
-1.000000 0.000000 0.000000
-0.965926 0.258819 0.000000
-0.866025 0.500000 0.000000
-0.707107 0.707107 0.000000
-0.500000 0.866025 0.000000
-0.258819 0.965926 0.000000
-0.000000 1.000000 0.000000 (Vertex 6 on Curve A1)

[TCNCurve]
Name=A6
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
-1.000000 0.000000 0.000000 (Vertex 0 on Curve A5)
-0.965926 -0.258819 0.000000
-0.866025 -0.500000 0.000000
-0.707107 -0.707107 0.000000
-0.500000 -0.866025 0.000000
-0.258819 -0.965926 0.000000
-0.000000 -1.000000 0.000000 (Vertex 6 on Curve A2)

[TCNCurve]
Name=A7
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
-1.000000 0.000000 0.000000 (Vertex 0 on Curve A6)
-0.965926 0.000000 0.258819
-0.866025 0.000000 0.500000
-0.707107 0.000000 0.707107
-0.500000 0.000000 0.866025
-0.258819 0.000000 0.965926
-0.000000 0.000000 1.000000 (Vertex 6 on Curve A3)

[TCNCurve]
Name=A8
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
-1.000000 0.000000 0.000000 (Vertex 0 on Curve A7)
-0.965926 0.000000 -0.258819
-0.866025 0.000000 -0.500000
-0.707107 0.000000 -0.707107
-0.500000 0.000000 -0.866025
-0.258819 0.000000 -0.965926
-0.000000 0.000000 -1.000000 (Vertex 6 on Curve A4)

[TCNCurve]
Name=A9
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
0.000000 1.000000 0.000000 (Vertex 6 on Curve A5)
0.000000 0.965926 0.258819
0.000000 0.866025 0.500000
0.000000 0.707107 0.707107
0.000000 0.500000 0.866025
0.000000 0.258819 0.965926
0.000000 0.000000 1.000000 (Vertex 6 on Curve A7)

[TCNCurve]
Name=A10
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
0.000000 1.000000 0.000000 (Vertex 0 on Curve A9)
0.000000 0.965926 -0.258819
0.000000 0.866025 -0.500000
0.000000 0.707107 -0.707107
0.000000 0.500000 -0.866025
0.000000 0.258819 -0.965926
0.000000 0.000000 -1.000000 (Vertex 6 on Curve A8)

[TCNCurve]
Name=A11
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
0.000000 -1.000000 0.000000 (Vertex 6 on Curve A6)
0.000000 -0.965926 0.258819
0.000000 -0.866025 0.500000
0.000000 -0.707107 0.707107
0.000000 -0.500000 0.866025
0.000000 -0.258819 0.965926
0.000000 -0.000000 1.000000 (Vertex 6 on Curve A9)

[TCNCurve]
Name=A12
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=7
0.000000 -1.000000 0.000000 (Vertex 0 on Curve A11)
0.000000 -0.965926 -0.258819
0.000000 -0.866025 -0.500000
0.000000 -0.707107 -0.707107
0.000000 -0.500000 -0.866025
0.000000 -0.258819 -0.965926
0.000000 -0.000000 -1.000000 (Vertex 6 on Curve A10)

[TCNSurface]
Name=S1
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=12
A1
A2
A3
A4
A5
A6
A7
A8
A9
A10
A11
A12
DrawParameters=TRUE
