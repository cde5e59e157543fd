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
FullRevolution=TRUE
Angle=360.0
Segments=12
Name=Bulb
DrawParameters=TRUE
DrawOutline=TRUE

[TBox]
     4.000     -1.000     -1.000
     4.000      1.000     -1.000
     4.000      1.000      1.000
     4.000     -1.000      1.000
     8.000     -1.000     -1.000
     8.000     -1.000      1.000
     8.000      1.000      1.000
     8.000      1.000     -1.000
Name=Box1

[TCompositeSurface]
CurveCount=2
Bulb
Box1
Name=Both
DesignDraught=1.000
DrawParameters=TRUE
DrawOutline=TRUE
