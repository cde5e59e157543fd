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

