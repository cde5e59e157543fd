[TPolygonList]
NumberofPolygons=2
3 0.000 -1.500 0.000 0.000 -0.750 0.000 2.500 -0.750 0.000
3 0.000 -1.500 1.000 2.500 -0.750 1.000 2.500 -1.500 2.000
Name=Box

[TPolyline]
NumPoints=2
0 0 -1
20 0 -1
Name=Keel

[TLinesPlan]
Geometry=Box
X=(0, 2.5, 0.5)
Y=0
Z=0.5, 1
Layout=Right
DigitisationQuality=Low
GridColor=$00FF8000
ViewGap=1,5
ReflectPlane=1.250
ShowGrid=false
ShowGridText=TRUE
CurveCount=2
Keel
Missing

