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

[TLoftedSurface]
LofFit=Uniform
StartCondition=Natural
EndCondition=Natural
CurveCount=3
C1
C2
C3
Name=Loft
DrawParameters=TRUE
DrawOutline=TRUE

