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
DrawPoints=FALSE

