// The open half box of halfbox.geo with its chine in two curves, so that its bottom and its side
// are five-sided faces: patched with Gregory n-sided patches (Hull) and with least-squares C1
// n-sided patches (HullLsq), both hulls below the waterplane hold the half box's 17 (within 5 %).
[TCNCurve]
Name=Keel
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000
4.000000 0.000000 -1.000000

[TCNCurve]
Name=Chine
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 -1.000000
2.000000 2.000000 -1.000000

[TCNCurve]
Name=ChineFore
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
2.000000 2.000000 -1.000000 (Vertex 1 on Curve Chine)
4.000000 2.000000 -1.000000

[TCNCurve]
Name=Sheer
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 1.000000
5.000000 2.000000 1.000000

[TCNCurve]
Name=TransomBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000 (Vertex 0 on Curve Keel)
0.000000 2.000000 -1.000000 (Vertex 0 on Curve Chine)

[TCNCurve]
Name=TransomSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 -1.000000 (Vertex 0 on Curve Chine)
0.000000 2.000000 1.000000 (Vertex 0 on Curve Sheer)

[TCNCurve]
Name=TransomDeck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 1.000000 (Vertex 0 on Curve Sheer)
0.000000 0.000000 1.000000

[TCNCurve]
Name=TransomCentre
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 1.000000 (Vertex 1 on Curve TransomDeck)
0.000000 0.000000 -1.000000 (Vertex 0 on Curve Keel)

[TCNCurve]
Name=BowBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
4.000000 0.000000 -1.000000 (Vertex 1 on Curve Keel)
4.000000 2.000000 -1.000000 (Vertex 1 on Curve ChineFore)

[TCNCurve]
Name=BowSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
4.000000 2.000000 -1.000000 (Vertex 1 on Curve ChineFore)
5.000000 2.000000 1.000000 (Vertex 1 on Curve Sheer)

[TCNCurve]
Name=BowDeck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
5.000000 2.000000 1.000000 (Vertex 1 on Curve Sheer)
5.000000 0.000000 1.000000

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
5.000000 0.000000 1.000000 (Vertex 1 on Curve BowDeck)
4.000000 0.000000 -1.000000 (Vertex 1 on Curve Keel)

[TCNSurface]
Name=Hull
Options=sptGregoryNPatch,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=12
Keel
Chine
ChineFore
Sheer
TransomBottom
TransomSide
TransomDeck
TransomCentre
BowBottom
BowSide
BowDeck
Stem
DesignDraught=0
DrawParameters=TRUE

[TCNSurface]
Name=HullLsq
Options=sptLSqrsNPatch_C1,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=12
Keel
Chine
ChineFore
Sheer
TransomBottom
TransomSide
TransomDeck
TransomCentre
BowBottom
BowSide
BowDeck
Stem
DesignDraught=0
DrawParameters=TRUE
