[TCNCurve]
Name=Midship
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=5
45.000000 0.000000 0.000000
45.000000 3.000000 0.000000
45.000000 4.600000 0.400000
45.000000 5.000000 2.000000
45.000000 5.000000 6.000000

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=9
45.000000 0.000000 0.000000 (Vertex 0 on Curve Midship)
70.000000 0.000000 0.000000
88.000000 0.000000 0.800000
94.000000 0.000000 2.000000
91.000000 0.000000 3.300000
88.000000 0.000000 4.200000
89.000000 0.000000 5.000000
90.000000 0.000000 5.600000
90.500000 0.000000 6.000000

[TCNCurve]
Name=Stern
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
45.000000 0.000000 0.000000 (Vertex 0 on Curve Midship)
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
Name=Deck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=5
5.500000 4.000000 6.000000 (Vertex 2 on Curve Transom)
20.000000 4.600000 6.000000
45.000000 5.000000 6.000000 (Vertex 4 on Curve Midship)
70.000000 4.000000 6.000000
90.500000 0.000000 6.000000 (Vertex 8 on Curve Stem)

[TCNCurve]
Name=SectionAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
20.000013 0.000000 0.881049 (Bead at Address 0:0.563508 on Curve Stern)
20.000000 2.000000 0.800000
20.000000 3.600000 2.500000
20.000016 4.580895 6.000000 (Bead at Address 0:0.347967 on Curve Deck)

[TCNCurve]
Name=SectionForward
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
70.000005 0.000000 0.202982 (Bead at Address 0:0.445723 on Curve Stem)
70.000000 2.000000 0.300000
70.000000 3.500000 2.000000
69.999989 3.349705 6.000000 (Bead at Address 0:1.616491 on Curve Deck)

[TCNCurve]
Name=FlatOfSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=3
30.000000 5.000000 3.000000
45.000000 4.835580 2.024572 (Bead at Address 0:1.497165 on Curve Midship)
60.000000 5.000000 3.000000

[TCNCurve]
Name=FlatOfBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=3
30.000000 1.000000 0.000000
45.000000 2.977398 0.144183 (Bead at Address 0:0.471995 on Curve Midship)
65.000000 1.000000 0.000000

[TCNSurface]
Name=Hull
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=7
Midship
Stem
Stern
Transom
Deck
SectionAft
SectionForward
DesignDraught=2.400

$HULVANEVERSION 10.4.0.0
