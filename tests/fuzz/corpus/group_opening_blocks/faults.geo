[TClosedGroup]
Name=G
Visible=vmHide
NumParameters=x

[TOpenGroup]
Name=H
NumParameters=0
NumObjects=99999999
[TOpening]
NumPolylines=2
NumPoints=1
 1 2 3
Connection=A-B
OpeningTime=1e999

[TOpening]
NumPolylines=0
Connection=nothing

[TClosedGroup]
Name=Unended
