[TPolygonList]
NumberofPolygons=2
3 0.000 0.000 -1.000 1.000 0.000 -1.000 0.000 1.000 1.000
4 0.000 0.000 -1.000 1.000 0.000 -1.000 1.000 1.000 -1.000 0.000 1.000 -1.000
Name=Plates
DesignDraught=1.500
Mirrored=TRUE

