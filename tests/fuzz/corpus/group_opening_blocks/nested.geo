[TPolyline]
NumPoints=2
  0.000000   0.000000   0.000000
  1.000000   0.000000   0.000000
Name=Before

[TClosedGroup]
Name=Tanks
NumParameters=1
Volume=12

[TPolyline]
NumPoints=2
  0.000000   1.000000   0.000000
  1.000000   1.000000   0.000000
Name=Member

[TClosedGroup]
Name=Inner
NumParameters=0

[TPolyline]
NumPoints=2
  0.000000   2.000000   0.000000
  1.000000   2.000000   0.000000
Name=Nested

[End Group]

[End Group]

[TOpenGroup]
Name=Picked
NumParameters=0
NumObjects=1
Before

[TPolyline]
NumPoints=2
  0.000000   3.000000   0.000000
  1.000000   3.000000   0.000000
Name=After

