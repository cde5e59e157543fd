[TCNCurve]
Name=R0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 0.000000
0.000000 2.000000 0.500000
0.000000 4.000000 1.000000

[TCNCurve]
Name=R1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
2.000000 0.000000 0.000000
2.000000 2.000000 0.500000
2.000000 4.000000 1.000000

[TCNCurve]
Name=R2
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=3
4.000000 0.000000 0.000000
4.000000 2.000000 0.500000
4.000000 4.000000 1.000000

[TCNCurve]
Name=B0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000
2.000000 0.000000 0.000000

[TCNCurve]
Name=T0
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 4.000000 1.000000
2.000000 4.000000 1.000000

[TCNCurve]
Name=B1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
2.000000 0.000000 0.000000
4.000000 0.000000 0.000000

[TCNCurve]
Name=T1
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
2.000000 4.000000 1.000000
4.000000 4.000000 1.000000

[TCNSurface]
Name=S1
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=4
B0
T0
R0
R1

[TCNSurface]
Name=S2
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=4
B1
T1
R1
R2

[TCNSurfaceCombination]
Name=U1
SurfaceCount=2
S1
S2
DrawParameters=TRUE

[TCNSurfaceGroup]
Name=G1
SurfaceCount=2
S1
S2
Mirrored=TRUE
DesignDraught=0.750

[TCNLofting]
Name=L
NumCurves=4
B0
T0
R0
R1
Stage1Plane=Waterlines
GenerateStage1Curves=TRUE
Stage2Plane=Buttocks
GenerateStage2Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
GenerateStage3Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
InterpolateStage2Curves=TRUE
Stage1Plane=Waterlines
GenerateStage1Curves=TRUE
Stage2Plane=Buttocks
GenerateStage2Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
GenerateStage3Curves=TRUE
InterpolateControlCurves=TRUE
InterpolateStage1Curves=TRUE
InterpolateStage2Curves=TRUE
Sections=1
Waterlines=
Buttocks=
DrawSections=TRUE
DrawWaterlines=TRUE
DrawButtocks=TRUE
DrawContourColors=TRUE

[TCNSurfaceLoftFit]
Name=LF
SurfaceTopology=S1
SurfaceLofting=L
EdgeControlPoints=8
ApplySmoothing=True
SmoothingLevel=0.100
VertexCount=4
  0.000000   0.000000   0.000000
  2.000000   0.000000   0.000000
  0.000000   4.000000   1.000000
  2.000000   4.000000   1.000000
EdgeCount=4
Vertices: 0 1
EdgeCurve: BSpline
Order=4
NumPoints=8
  0.000000   0.000000   0.000000
  0.133333   0.000000   0.000000
  0.400000   0.000000   0.000000
  0.800000   0.000000   0.000000
  1.200000   0.000000   0.000000
  1.600000   0.000000   0.000000
  1.866667   0.000000   0.000000
  2.000000   0.000000   0.000000
Vertices: 2 3
EdgeCurve: BSpline
Order=4
NumPoints=8
  0.000000   4.000000   1.000000
  0.133333   4.000000   1.000000
  0.400000   4.000000   1.000000
  0.800000   4.000000   1.000000
  1.200000   4.000000   1.000000
  1.600000   4.000000   1.000000
  1.866667   4.000000   1.000000
  2.000000   4.000000   1.000000
Vertices: 0 2
EdgeCurve: BSpline
Order=4
NumPoints=8
  0.000000   0.000000   0.000000
  0.000000   0.266667   0.066667
  0.000000   0.800000   0.200000
  0.000000   1.600000   0.400000
  0.000000   2.400000   0.600000
  0.000000   3.200000   0.800000
  0.000000   3.733333   0.933333
  0.000000   4.000000   1.000000
Vertices: 1 3
EdgeCurve: BSpline
Order=4
NumPoints=8
  2.000000   0.000000   0.000000
  2.000000   0.266667   0.066667
  2.000000   0.800000   0.200000
  2.000000   1.600000   0.400000
  2.000000   2.400000   0.600000
  2.000000   3.200000   0.800000
  2.000000   3.733333   0.933333
  2.000000   4.000000   1.000000
FaceCount=2
Vertices: 1 3 2 0
Boundary=False
FaceSurface: BSpline
KnotType=NonUniform
KnotU=[0 0 0 0 0.2 0.4 0.6 0.8 1 1 1 1]
KnotV=[0 0 0 0 0.2 0.4 0.6 0.8 1 1 1 1]
MinUParameter=0
MinVParameter=0
MaxUParameter=1
MaxVParameter=1
OrderU=4
OrderV=4
NumU=8
NumV=8
     2.000000      4.000000      1.000000      1.000
     2.000000      3.733333      0.933333      1.000
     2.000000      3.200000      0.800000      1.000
     2.000000      2.400000      0.600000      1.000
     2.000000      1.600000      0.400000      1.000
     2.000000      0.800000      0.200000      1.000
     2.000000      0.266667      0.066667      1.000
     2.000000      0.000000      0.000000      1.000
     1.866667      4.000000      1.000000      1.000
     1.866667      3.733333      0.933333      1.000
     1.866667      3.200000      0.800000      1.000
     1.866667      2.400000      0.600000      1.000
     1.866667      1.600000      0.400000      1.000
     1.866667      0.800000      0.200000      1.000
     1.866667      0.266667      0.066667      1.000
     1.866667      0.000000      0.000000      1.000
     1.600000      4.000000      1.000000      1.000
     1.600000      3.733333      0.933333      1.000
     1.600000      3.200000      0.800000      1.000
     1.600000      2.400000      0.600000      1.000
     1.600000      1.600000      0.400000      1.000
     1.600000      0.800000      0.200000      1.000
     1.600000      0.266667      0.066667      1.000
     1.600000      0.000000      0.000000      1.000
     1.200000      4.000000      1.000000      1.000
     1.200000      3.733333      0.933333      1.000
     1.200000      3.200000      0.800000      1.000
     1.200000      2.400000      0.600000      1.000
     1.200000      1.600000      0.400000      1.000
     1.200000      0.800000      0.200000      1.000
     1.200000      0.266667      0.066667      1.000
     1.200000      0.000000      0.000000      1.000
     0.800000      4.000000      1.000000      1.000
     0.800000      3.733333      0.933333      1.000
     0.800000      3.200000      0.800000      1.000
     0.800000      2.400000      0.600000      1.000
     0.800000      1.600000      0.400000      1.000
     0.800000      0.800000      0.200000      1.000
     0.800000      0.266667      0.066667      1.000
     0.800000      0.000000      0.000000      1.000
     0.400000      4.000000      1.000000      1.000
     0.400000      3.733333      0.933333      1.000
     0.400000      3.200000      0.800000      1.000
     0.400000      2.400000      0.600000      1.000
     0.400000      1.600000      0.400000      1.000
     0.400000      0.800000      0.200000      1.000
     0.400000      0.266667      0.066667      1.000
     0.400000      0.000000      0.000000      1.000
     0.133333      4.000000      1.000000      1.000
     0.133333      3.733333      0.933333      1.000
     0.133333      3.200000      0.800000      1.000
     0.133333      2.400000      0.600000      1.000
     0.133333      1.600000      0.400000      1.000
     0.133333      0.800000      0.200000      1.000
     0.133333      0.266667      0.066667      1.000
     0.133333      0.000000      0.000000      1.000
     0.000000      4.000000      1.000000      1.000
     0.000000      3.733333      0.933333      1.000
     0.000000      3.200000      0.800000      1.000
     0.000000      2.400000      0.600000      1.000
     0.000000      1.600000      0.400000      1.000
     0.000000      0.800000      0.200000      1.000
     0.000000      0.266667      0.066667      1.000
     0.000000      0.000000      0.000000      1.000
Vertices: 0 2 3 1
Boundary=True
FaceSurface: none
DrawParameters=TRUE
DrawOptions=[sfdoEdges]

$HULVANEVERSION 10.4.0.0
