[TCNCurve]
Name=CNFormCurveGenerator.MidshipAft
Version=2
CurveOptions=[coAbsoluteSurfaceTangent]
TangentRibbon=X
NumConstraints=3
TCNPlaneConstraint
 Direction=X
 Parameter=0.0000000000
TCNStraightConstraint
  Vertex=0
TCNStraightConstraint
  Vertex=2
NumPoints=4
50.000000 0.000000 0.000000
50.000000 8.000000 0.000000
50.000000 10.000000 2.000000
50.000000 10.000000 6.000000

[TCNCurve]
Name=CNFormCurveGenerator.Stem
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=3
TCNTangentConstraint
  Vertex=2
 Direction=tcZ
TCNKnuckleConstraint
  Vertex=3
TCNStraightConstraint
  Vertex=0
NumPoints=5
50.000000 0.000000 0.000000 (Vertex 0 on Curve CNFormCurveGenerator.MidshipAft)
97.916667 0.000000 0.000000
102.000000 0.000000 1.500000
100.000000 0.000000 2.500000
102.083333 0.000000 6.000000

[TCNCurve]
Name=CNFormCurveGenerator.ForwardDeck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=3
TCNTangentConstraint
  Vertex=4
 Direction=tcRelaxedIn
TCNTangentConstraint
  Vertex=5
 Direction=tcY
TCNStraightConstraint
  Vertex=0
NumPoints=6
50.000000 10.000000 6.000000 (Vertex 3 on Curve CNFormCurveGenerator.MidshipAft)
81.250000 10.000000 6.000000
91.751708 8.849700 6.000000
97.796162 5.398800 6.000000
100.613385 3.098200 6.000000
102.083333 0.000000 6.000000 (Vertex 4 on Curve CNFormCurveGenerator.Stem)

[TCNCurve]
Name=CNFormCurveGenerator.ForwardFlatOfSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=2
50.000000 10.000000 2.000000 (Vertex 2 on Curve CNFormCurveGenerator.MidshipAft)
81.250000 10.000000 6.000000 (Vertex 1 on Curve CNFormCurveGenerator.ForwardDeck)

[TCNCurve]
Name=CNFormCurveGenerator.ForwardFlatOfBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=2
50.000000 8.000000 0.000000 (Vertex 1 on Curve CNFormCurveGenerator.MidshipAft)
97.916667 0.000000 0.000000 (Vertex 1 on Curve CNFormCurveGenerator.Stem)

[TCNCurve]
Name=CNFormCurveGenerator.StemTangent
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=RelaxedXin
NumConstraints=0
NumPoints=2
100.000000 0.000000 2.500000 (Vertex 3 on Curve CNFormCurveGenerator.Stem)
100.613385 3.098200 6.000000 (Vertex 4 on Curve CNFormCurveGenerator.ForwardDeck)

[TCNCurve]
Name=CNFormCurveGenerator.Stern
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNKnuckleConstraint
  Vertex=2
TCNStraightConstraint
  Vertex=0
NumPoints=4
50.000000 0.000000 0.000000 (Vertex 0 on Curve CNFormCurveGenerator.MidshipAft)
25.000000 0.000000 0.000000
-5.000000 0.000000 1.666667
-5.000000 0.000000 6.000000

[TCNCurve]
Name=CNFormCurveGenerator.AftDeck
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=2
TCNKnuckleConstraint
  Vertex=2
TCNStraightConstraint
  Vertex=0
NumPoints=4
50.000000 10.000000 6.000000 (Vertex 3 on Curve CNFormCurveGenerator.MidshipAft)
12.500000 10.000000 6.000000
-5.000000 5.000000 6.000000
-5.000000 0.000000 6.000000 (Vertex 3 on Curve CNFormCurveGenerator.Stern)

[TCNCurve]
Name=CNFormCurveGenerator.AftFlatOfSide
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=2
50.000000 10.000000 2.000000 (Vertex 2 on Curve CNFormCurveGenerator.MidshipAft)
12.500000 10.000000 6.000000 (Vertex 1 on Curve CNFormCurveGenerator.AftDeck)

[TCNCurve]
Name=CNFormCurveGenerator.AftFlatOfBottom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=TangentialToCurve
NumConstraints=0
NumPoints=2
50.000000 8.000000 0.000000 (Vertex 1 on Curve CNFormCurveGenerator.MidshipAft)
25.000000 0.000000 0.000000 (Vertex 1 on Curve CNFormCurveGenerator.Stern)

[TCNCurve]
Name=CNFormCurveGenerator.Transom
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=Knuckle
NumConstraints=1
TCNTangentConstraint
  Vertex=0
 Direction=tcY
NumPoints=2
-5.000000 0.000000 1.666667 (Vertex 2 on Curve CNFormCurveGenerator.Stern)
-5.000000 5.000000 6.000000 (Vertex 2 on Curve CNFormCurveGenerator.AftDeck)

[TCNCurve]
Name=RunSection
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNPlaneConstraint
 Direction=X
 Parameter=0.0000000000
NumPoints=5
27.500101 0.000000 0.000000 (Bead at Address 0:0.916739 on Curve CNFormCurveGenerator.Stern)
27.500086 1.314624 0.000000 (Bead at Address 0:0.914151 on Curve CNFormCurveGenerator.AftFlatOfBottom)
27.500070 5.657294 1.842302
27.500103 10.000000 3.684595 (Bead at Address 0:0.648960 on Curve CNFormCurveGenerator.AftFlatOfSide)
27.500074 10.000000 6.000000 (Bead at Address 0:0.649907 on Curve CNFormCurveGenerator.AftDeck)

[TCNCurve]
Name=EntranceSection
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=1
TCNPlaneConstraint
 Direction=X
 Parameter=0.0000000000
NumPoints=5
72.499895 0.000000 0.000000 (Bead at Address 0:0.524272 on Curve CNFormCurveGenerator.Stem)
72.499874 5.823447 0.000000 (Bead at Address 0:0.521602 on Curve CNFormCurveGenerator.ForwardFlatOfBottom)
72.499928 7.911717 2.152048
72.499901 10.000000 4.304082 (Bead at Address 0:0.758960 on Curve CNFormCurveGenerator.ForwardFlatOfSide)
72.499928 10.000000 6.000000 (Bead at Address 0:0.760007 on Curve CNFormCurveGenerator.ForwardDeck)

[TCNSurface]
Name=Hull
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=13
CNFormCurveGenerator.MidshipAft
CNFormCurveGenerator.Stem
CNFormCurveGenerator.ForwardDeck
CNFormCurveGenerator.ForwardFlatOfSide
CNFormCurveGenerator.ForwardFlatOfBottom
CNFormCurveGenerator.StemTangent
CNFormCurveGenerator.Stern
CNFormCurveGenerator.AftDeck
CNFormCurveGenerator.AftFlatOfSide
CNFormCurveGenerator.AftFlatOfBottom
CNFormCurveGenerator.Transom
RunSection
EntranceSection
DesignDraught=2.400

$HULVANEVERSION 10.4.0.0
