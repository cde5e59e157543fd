[TPolyline]
NumPoints=5
  1.000000   0.000000   0.000000
  1.500000   0.000000   1.000000
  1.600000   0.000000   2.000000
  1.200000   0.000000   3.000000
  0.500000   0.000000   3.500000
Name=Profile

[TRevolvedSurface]
Curve=Profile
Options=soZAxis
FullRevolution=FALSE
Angle=180.0
Segments=8
Name=Bulb
DrawParameters=TRUE
DrawOutline=TRUE

[TBSpline]
Order=4
NumPoints=4
   0.000000   0.000000   0.000000
   1.000000   0.000000   0.500000
   2.000000   0.000000   0.500000
   3.000000   0.000000   0.000000
Name=South

[TBSpline]
Order=4
NumPoints=4
   3.000000   0.000000   0.000000
   3.000000   1.000000   0.500000
   3.000000   2.000000   0.500000
   3.000000   3.000000   0.000000
Name=East

[TBSpline]
Order=4
NumPoints=4
   3.000000   3.000000   0.000000
   2.000000   3.000000   0.500000
   1.000000   3.000000   0.500000
   0.000000   3.000000   0.000000
Name=North

[TBSpline]
Order=4
NumPoints=4
   0.000000   3.000000   0.000000
   0.000000   2.000000   0.500000
   0.000000   1.000000   0.500000
   0.000000   0.000000   0.000000
Name=West

[TCoonsPatch]
InterpolationMethod=cpBiCubic
NumCurves=4
South
East
North
West
Name=Deck
DrawParameters=TRUE

[TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   0.000000
  1.000000   0.000000   0.500000
  2.000000   0.000000   0.500000
  3.000000   0.000000   0.000000
Name=C1

[TBSpline]
Order=4
NumPoints=4
  0.000000   2.000000   1.000000
  1.000000   2.000000   1.500000
  2.000000   2.000000   1.500000
  3.000000   2.000000   1.000000
Name=C2

[TBSpline]
Order=4
NumPoints=4
  0.000000   4.000000   0.000000
  1.000000   4.000000   0.500000
  2.000000   4.000000   0.500000
  3.000000   4.000000   0.000000
Name=C3

[TRuledSurface]
Curve1=C1
Curve2=C2
Divisions=2
KnuckleAngle= 7.85398163397448E-0001
Name=Ruled
DrawParameters=TRUE
DrawOutline=TRUE

[TPolyline]
NumPoints=3
  0.000000   0.000000   0.000000
  1.000000   0.000000   0.500000
  2.000000   0.000000   0.000000
Name=P1

[TPolyline]
NumPoints=3
  0.000000   2.000000   0.000000
  1.000000   2.000000   0.500000
  2.000000   2.000000   0.000000
Name=P2

[TPlane]
Normal=(0,0,1)
Offset=0.5
Name=Plane1

[TPlane]
Normal=(1,0,0)
Offset=2
Name=Plane2

[TPointCloud]
NumPoints=4
     1.000      2.500     -3.250
     2.000      0.000      0.000
     3.000      1.000      0.500
     4.000      1.500      1.500
Name=Cloud


[TCNCurve]
Name=R0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 0.000000
0.000000 2.000000 0.500000
0.000000 4.000000 1.000000

[TCNCurve]
Name=R1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
2.000000 0.000000 0.000000
2.000000 2.000000 0.500000
2.000000 4.000000 1.000000

[TCNCurve]
Name=R2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
4.000000 0.000000 0.000000
4.000000 2.000000 0.500000
4.000000 4.000000 1.000000

[TCNCurve]
Name=B0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000 (Vertex 0 on Curve R0)
2.000000 0.000000 0.000000 (Vertex 0 on Curve R1)

[TCNCurve]
Name=T0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 4.000000 1.000000 (Vertex 2 on Curve R0)
2.000000 4.000000 1.000000 (Vertex 2 on Curve R1)

[TCNCurve]
Name=B1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
2.000000 0.000000 0.000000 (Vertex 0 on Curve R1)
4.000000 0.000000 0.000000 (Vertex 0 on Curve R2)

[TCNCurve]
Name=T1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
2.000000 4.000000 1.000000 (Vertex 2 on Curve R1)
4.000000 4.000000 1.000000 (Vertex 2 on Curve R2)

[TCNSurface]
Name=S1
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=4
B0
T0
R0
R1

[TCNSurface]
Name=S2
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=4
B1
T1
R1
R2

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

[TCNCurve]
Name=Keel
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
40.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipAft)
50.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipForward)

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNStraightConstraint
  Vertex=0
NumPoints=4
50.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipForward)
70.000000 0.000000 0.000000
85.000000 0.000000 1.000000
90.000000 0.000000 6.000000

[TCNCurve]
Name=Stern
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
40.000000 0.000000 0.000000 (Vertex 0 on Curve MidshipAft)
20.000000 0.000000 0.500000
5.000000 0.000000 2.000000

[TCNCurve]
Name=Transom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
5.000000 0.000000 2.000000 (Vertex 2 on Curve Stern)
5.200000 2.500000 2.500000
5.500000 4.000000 6.000000

[TCNCurve]
Name=Sheer
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=3
TCNInterpolateConstraint
  Vertex=1
TCNStraightConstraint
  Vertex=2
TCNInterpolateConstraint
  Vertex=4
NumPoints=6
5.500000 4.000000 6.000000 (Vertex 2 on Curve Transom)
20.000000 4.600000 6.000000
40.000000 5.000000 6.000000 (Vertex 4 on Curve MidshipAft)
50.000000 5.000000 6.000000 (Vertex 4 on Curve MidshipForward)
70.000000 4.000000 6.000000
90.000000 0.000000 6.000000 (Vertex 3 on Curve Stem)
