[TGroup]
Name=Old
Closed
NumParameters=0

[TThing]
A=1

[End Group]

[TClosedGroup]
Name=Unended
NumParameters=0

[TThing]
B=2

