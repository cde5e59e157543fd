[TCNCurve]
Name=Keel
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000
8.000000 0.000000 -1.000000

[TCNCurve]
Name=Sheer
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 2.000000 1.000000
8.000000 2.000000 1.000000

[TCNCurve]
Name=Transom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 -1.000000 (Vertex 0 on Curve Keel)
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
Name=Bow
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
8.000000 0.000000 -1.000000 (Vertex 1 on Curve Keel)
8.000000 2.000000 1.000000 (Vertex 1 on Curve Sheer)

[TCNCurve]
Name=BowDeck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
8.000000 2.000000 1.000000 (Vertex 1 on Curve Sheer)
8.000000 0.000000 1.000000

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
8.000000 0.000000 1.000000 (Vertex 1 on Curve BowDeck)
8.000000 0.000000 -1.000000 (Vertex 1 on Curve Keel)

[TCNCurve]
Name=Frame1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=3
2.000000 0.000000 -1.000000 (Bead at Address 0:0.250000 on Curve Keel)
2.000000 0.144703 -0.855297
2.000000 2.000000 1.000000 (Bead at Address 0:0.250000 on Curve Sheer)

[TCNCurve]
Name=Frame2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=3
4.000000 0.000000 -1.000000 (Bead at Address 0:0.500000 on Curve Keel)
4.000000 1.319239 0.319239
4.000000 2.000000 1.000000 (Bead at Address 0:0.500000 on Curve Sheer)

[TCNCurve]
Name=Frame3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=3
6.000000 0.000000 -1.000000 (Bead at Address 0:0.750000 on Curve Keel)
6.000000 1.474815 0.474815
6.000000 2.000000 1.000000 (Bead at Address 0:0.750000 on Curve Sheer)

[TCNCurve]
Name=Cut1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=4
1.753600 0.000000 -1.000000 (Bead at Address 0:0.219200 on Curve Keel)
2.000000 0.144703 -0.855297 (Vertex 1 on Curve Frame1)
4.000000 1.319239 0.319239 (Vertex 1 on Curve Frame2)
5.159200 2.000000 1.000000 (Bead at Address 0:0.644900 on Curve Sheer)

[TCNCurve]
Name=Cut2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNCubicSplineConstraint
NumPoints=3
7.592800 0.000000 -1.000000 (Bead at Address 0:0.949100 on Curve Keel)
6.000000 1.474815 0.474815 (Vertex 1 on Curve Frame3)
5.432800 2.000000 1.000000 (Bead at Address 0:0.679100 on Curve Sheer)

[TCNSurface]
Name=Hull
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433,True
NumCurves=13
Keel
Sheer
Transom
TransomDeck
TransomCentre
Bow
BowDeck
Stem
Frame1
Frame2
Frame3
Cut1
Cut2
DrawParameters=TRUE
DesignDraught=0.000

$HULVANEVERSION 10.4.0.0
