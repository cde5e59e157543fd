[TPolyline]
NumPoints=1
  0.000000   0.000000   0.000000
Name=A

[TGroup]
Name=Old
Kind=Open
NumParameters=0
NumObjects=2
A
Old

[TGroup]
Name=Shut
Kind=Closed
NumParameters=1
P=1

[TGroup]
Name=Inner
OPEN
NumParameters=0
NumObjects=0

[End Group]

