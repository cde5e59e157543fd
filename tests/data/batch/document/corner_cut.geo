[TCNCurve]
Name=L0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=9
0.000000 1.000000 0.000000
0.500000 1.045000 0.000000
1.000000 1.080000 0.000000
1.500000 1.105000 0.000000
2.000000 1.120000 0.000000
2.500000 1.125000 0.000000
3.000000 1.120000 0.000000
3.500000 1.105000 0.000000
4.000000 1.080000 0.000000

[TCNCurve]
Name=L2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=9
0.000000 0.000000 -1.000000
0.500000 0.000000 -1.045000
1.000000 0.000000 -1.080000
1.500000 0.000000 -1.105000
2.000000 0.000000 -1.120000
2.500000 0.000000 -1.125000
3.000000 0.000000 -1.120000
3.500000 0.000000 -1.105000
4.000000 0.000000 -1.080000

[TCNCurve]
Name=T0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
0.000000 1.000000 0.000000 (Vertex 0 on Curve L0)
0.000000 0.923880 -0.382683
0.000000 0.707107 -0.707107
0.000000 0.382683 -0.923880
0.000000 0.000000 -1.000000 (Vertex 0 on Curve L2)

[TCNCurve]
Name=T1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
1.000000 1.080000 0.000000 (Vertex 2 on Curve L0)
1.000000 0.997790 -0.413298
1.000000 0.763675 -0.763675
1.000000 0.413298 -0.997790
1.000000 0.000000 -1.080000 (Vertex 2 on Curve L2)

[TCNCurve]
Name=T2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
2.000000 1.120000 0.000000 (Vertex 4 on Curve L0)
2.000000 1.034745 -0.428605
2.000000 0.791960 -0.791960
2.000000 0.428605 -1.034745
2.000000 0.000000 -1.120000 (Vertex 4 on Curve L2)

[TCNCurve]
Name=T3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
3.000000 1.120000 0.000000 (Vertex 6 on Curve L0)
3.000000 1.034745 -0.428605
3.000000 0.791960 -0.791960
3.000000 0.428605 -1.034745
3.000000 0.000000 -1.120000 (Vertex 6 on Curve L2)

[TCNCurve]
Name=T4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=5
4.000000 1.080000 0.000000 (Vertex 8 on Curve L0)
4.000000 0.997790 -0.413298
4.000000 0.763675 -0.763675
4.000000 0.413298 -0.997790
4.000000 0.000000 -1.080000 (Vertex 8 on Curve L2)

[TCNCurve]
Name=L1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=9
0.000000 0.707107 -0.707107 (Vertex 2 on Curve T0)
0.500000 0.738927 -0.738927
1.000000 0.763675 -0.763675 (Vertex 2 on Curve T1)
1.500000 0.781353 -0.781353
2.000000 0.791960 -0.791960 (Vertex 2 on Curve T2)
2.500000 0.795495 -0.795495
3.000000 0.791960 -0.791960 (Vertex 2 on Curve T3)
3.500000 0.781353 -0.781353
4.000000 0.763675 -0.763675 (Vertex 2 on Curve T4)

[TCNCurve]
Name=D
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=3
2.500000 1.125000 0.000000 (Vertex 5 on Curve L0)
2.750000 1.102157 -0.219233
3.000000 1.034745 -0.428605 (Vertex 1 on Curve T3)

[TCNSurface]
Name=Hull
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433,True
NumCurves=9
L0
L2
T0
T1
T2
T3
T4
L1
D
DrawParameters=TRUE
DesignDraught=0.000

$HULVANEVERSION 10.4.0.0
