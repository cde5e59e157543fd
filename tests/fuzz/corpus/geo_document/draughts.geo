[TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   0.000000
  1.000000   0.500000   0.000000
  2.000000   0.500000   0.000000
  3.000000   0.000000   0.000000
Name=C1

[TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   1.000000
  1.000000   0.500000   1.000000
  2.000000   0.500000   1.000000
  3.000000   0.000000   1.000000
Name=C2

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=C1
Curve2=C2
Name=Plate
DrawOutline=TRUE
DrawParameters=TRUE
ShadeDevelopability=TRUE
DrawContours=TRUE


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

[TRuledSurface]
Curve1=C1
Curve2=C2
Divisions=2
KnuckleAngle= 7.85398163397448E-0001
Name=Ruled
DrawContours=TRUE

[TLoftedSurface]
LofFit=Uniform
StartCondition=Natural
EndCondition=Natural
CurveCount=2
C1
C2
Name=Loft

