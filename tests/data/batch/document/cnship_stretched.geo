[TCNCurve]
Name=Midship
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNInterpolateConstraint
  Vertex=1
TCNInterpolateConstraint
  Vertex=3
NumPoints=5
58.500000 0.000000 0.000000
58.500000 3.300000 0.000000
58.500000 5.060000 0.400000
58.500000 5.500000 2.000000
58.500000 5.500000 6.000000

[TCNCurve]
Name=Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=9
58.500000 0.000000 0.000000 (Vertex 0 on Curve Midship)
91.000000 0.000000 0.000000
114.400000 0.000000 0.800000
122.200000 0.000000 2.000000
118.300000 0.000000 3.300000
114.400000 0.000000 4.200000
115.700000 0.000000 5.000000
117.000000 0.000000 5.600000
117.650000 0.000000 6.000000

[TCNCurve]
Name=Stern
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNInterpolateConstraint
  Vertex=1
NumPoints=3
58.500000 0.000000 0.000000 (Vertex 0 on Curve Midship)
26.000000 0.000000 0.500000
6.500000 0.000000 2.000000

[TCNCurve]
Name=Transom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
6.500000 0.000000 2.000000 (Vertex 2 on Curve Stern)
6.760000 2.750000 2.500000
7.150000 4.400000 6.000000

[TCNCurve]
Name=Deck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNInterpolateConstraint
  Vertex=1
TCNInterpolateConstraint
  Vertex=3
NumPoints=5
7.150000 4.400000 6.000000 (Vertex 2 on Curve Transom)
26.000000 5.060000 6.000000
58.500000 5.500000 6.000000 (Vertex 4 on Curve Midship)
91.000000 4.400000 6.000000
117.650000 0.000000 6.000000 (Vertex 8 on Curve Stem)

[TCNCurve]
Name=SectionAft
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
26.000000 0.000000 0.500000 (Vertex 1 on Curve Stern)
26.000000 2.200000 0.800000
26.000000 3.960000 2.500000
26.000000 5.060000 6.000000 (Vertex 1 on Curve Deck)

[TCNCurve]
Name=SectionForward
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=4
91.000000 0.000000 0.000000 (Vertex 1 on Curve Stem)
91.000000 2.200000 0.300000
91.000000 3.850000 2.000000
91.000000 4.400000 6.000000 (Vertex 3 on Curve Deck)

[TCNCurve]
Name=FlatOfSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=3
39.000000 5.500000 3.000000
58.500000 5.500000 2.000000 (Vertex 3 on Curve Midship)
78.000000 5.500000 3.000000

[TCNCurve]
Name=FlatOfBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=3
39.000000 1.100000 0.000000
58.500000 3.300000 0.000000 (Vertex 1 on Curve Midship)
84.500000 1.100000 0.000000

[TCNSurface]
Name=Hull
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=5
Midship
Stem
Stern
Transom
Deck
DesignDraught=2.400

$HULVANEVERSION 10.4.0.0
