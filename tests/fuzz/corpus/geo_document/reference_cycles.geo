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
Curve1=plate
Curve2=C2
Name=Plate

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=D2
Curve2=C2
Name=D1

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=D1
Curve2=C1
Name=D2

[TRuledSurface]
Curve1=Flap
Curve2=C1
Divisions=2
KnuckleAngle= 7.85398163397448E-0001
Name=Skin

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=skin
Curve2=C2
Name=Flap

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=B
Curve2=C1
Name=A

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=Cc
Curve2=C1
Name=B

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=a
Curve2=C2
Name=Cc

[TDevelopableSurface]
ExtensionOrder=seQuadratic
Curve1=C1
Curve2=C2
Name=Good

