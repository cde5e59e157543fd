[TPlane]
Normal=(0,0,1)
Offset=0.5
Name=Plane1
ShowCurveIntersections=FALSE
Sort=X
ShowNormal=TRUE
ShowAxes=FALSE
ShowSurfaceIntersections=FALSE
ShowIntersectionCurve=FALSE

[TPolyline]
NumPoints=2
  0.000000   0.000000  -1.000000
  0.000000   0.000000   3.000000
Name=Stem

[TPolyline]
NumPoints=2
  4.000000   1.000000   3.000000
  4.000000   2.000000  -1.000000
Name=Frame4

[TPointCloud]
NumPoints=3
     1.000      2.500     -3.250
     2.000      0.000      0.000
     3.000      1.000      0.500
Name=Cloud

$HULVANEVERSION 10.4.0.0
