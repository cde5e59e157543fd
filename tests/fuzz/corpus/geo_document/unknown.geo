[TNoSuchThing]
A=1

[TOtherThing]
B

[TNoSuchThing]
C=3

