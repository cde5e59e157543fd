[TBSplineSurface]
OrderU=2
OrderV=2
NumU=2
NumV=2
     0.000000      0.000000      1.000000      1.000
     0.000000      4.000000      1.000000      1.000
    10.000000      0.000000      1.500000      1.000
    10.000000      4.000000      0.000000      1.000
Name=Sheet
DrawContours=TRUE

[TBSplineSurfaceList]
NumSurfaces=2
OrderU=2
OrderV=2
NumU=4
NumV=2
     0.000000      0.000000      0.000000     1.000
     0.000000      4.000000      1.000000     1.000
     5.000000      0.000000      0.000000     1.000
     5.000000      4.000000      1.000000     1.000
    10.000000      0.000000      0.000000     1.000
    10.000000      4.000000      1.000000     1.000
    15.000000      0.000000      0.000000     1.000
    15.000000      4.000000      1.000000     1.000
OrderU=2
OrderV=2
NumU=4
NumV=2
    15.000000      0.000000      0.000000     1.000
    15.000000      4.000000      1.000000     1.000
    20.000000      0.000000      0.000000     1.000
    20.000000      4.000000      1.000000     1.000
    25.000000      0.000000      0.000000     1.000
    25.000000      4.000000      1.000000     1.000
    30.000000      0.000000      0.000000     1.000
    30.000000      4.000000      1.000000     1.000
Name=Panels
DrawContours=TRUE

[TMesh]
NumU=2
NumV=3
     0.000000      2.000000      0.000000      0.000
     0.000000      3.000000      0.500000      0.000
     0.000000      4.000000      1.000000      0.000
     8.000000      2.000000      0.000000      0.000
     8.000000      3.000000      0.500000      0.000
     8.000000      4.000000      1.000000      0.000
Name=Grid
DrawContours=TRUE

[TGregorySurface]
     0.000000      1.000000      0.000000
     2.000000      1.000000      0.000000
     4.000000      1.000000      0.000000
     6.000000      1.000000      0.000000
     0.000000      1.666667      0.333333
     1.500000      1.666667      0.833333
     4.500000      1.666667      0.333333
     6.000000      1.666667      0.333333
     0.000000      2.333333      0.666667
     1.500000      2.333333      0.666667
     4.500000      2.333333      0.666667
     6.000000      2.333333      0.666667
     0.000000      3.000000      1.000000
     2.000000      3.000000      1.000000
     4.000000      3.000000      1.000000
     6.000000      3.000000      1.000000
     2.000000      1.500000      0.250000
     4.000000      1.500000      0.250000
     2.000000      2.500000      0.750000
     4.000000      2.500000      0.750000
Name=Patch
DrawContours=TRUE

[TBox]
     4.000     -1.000     -1.000
     4.000      1.000     -1.000
     4.000      1.000      1.000
     4.000     -1.000      1.000
     8.000     -1.000     -1.000
     8.000     -1.000      1.000
     8.000      1.000      1.000
     8.000      1.000     -1.000
Name=Tank
DrawContours=TRUE

[TPolylineList]
NumPolylines=3
NumPoints=2
  0.000000   0.000000   0.000000
  0.000000   1.000000   1.000000
NumPoints=2
  1.000000   0.000000   0.000000
  1.000000   1.000000   1.000000
NumPoints=2
  2.000000   0.000000   0.000000
  2.000000   1.000000   1.000000
Name=Frames
DrawContours=TRUE

[TPolygonList]
NumberofPolygons=2
3 0.000 0.000 -1.000 1.000 0.000 -1.000 0.000 1.000 1.000
4 0.000 0.000 -1.000 1.000 0.000 -1.000 1.000 1.000 -1.000 0.000 1.000 -1.000
Name=Plates
DrawContours=TRUE

[TOutlineDimensions]
AP=0.000
FP=100.000
XMin=-5.000
XMax=110.000
Breadth=20.000
BreadthWL=20.000
Depth=12.000
Draught=6.000
ScaleBreadthWithLength=TRUE
ScaleDepthWithBreadth=TRUE
Name=Block
DrawContours=TRUE

[TBSpline]
Order=2
NumPoints=3
  0.000000   0.000000   0.000000
  0.000000   1.000000   0.500000
  0.000000   2.000000   1.500000
Name=Shape

[TBSpline]
Order=2
NumPoints=2
  0.000000   0.000000   0.000000
  6.000000   0.000000   0.000000
Name=Path

[TExtrudedSurface]
Curve1=Shape
Curve2=Path
Options=[]
Divisions=4
MinExtrusion= 0.00000000000000E+0000
MaxExtrusion= 1.00000000000000E+0000
Name=Extrusion
DrawParameters=TRUE
DrawOutline=TRUE
DrawContours=TRUE

[TSurfaceGroup]
CurveCount=2
Sheet
Grid
Name=Group
DrawOutline=TRUE
DrawContours=TRUE

[TCompositeSurface]
CurveCount=2
Tank
Extrusion
Name=Both
DrawOutline=TRUE
DrawContours=TRUE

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

[TCNCurve]
Name=C3
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
1.000000 0.000000 0.000000 (Vertex 1 on Curve C1)
1.000000 1.000000 0.000000 (Vertex 1 on Curve C2)

[TCNCurve]
Name=C4
Version=2
CurveOptions=[coFitChordLength]
TangentRibbon=None
NumConstraints=0
NumPoints=2
0.000000 0.000000 0.000000 (Vertex 0 on Curve C1)
0.000000 1.000000 0.000000 (Vertex 0 on Curve C2)

[TCNSurface]
Name=Net
Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433
NumCurves=4
C1
C2
C3
C4
DrawParameters=TRUE
DrawContours=TRUE

