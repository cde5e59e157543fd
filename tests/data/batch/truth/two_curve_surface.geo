[TCNCurve]
Name=C1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000
1.000000 0.000000 0.000000

[TCNCurve]
Name=C2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 1.000000 0.000000
1.000000 1.000000 0.000000

[TCNSurface]
Name=S1
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=2
C1
C2

