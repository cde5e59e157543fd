[TBSpline]
ForcedBezier
Order=4
NumPoints=4
  0.000000   0.000000   0.000000
  1.000000   2.000000   0.000000
  3.000000   2.000000   0.000000
  4.000000   0.000000   0.000000
Name=Sheer

[TCBSpline]
Continuity=SecondOrderPiecewise
StartCondition=Clamped [1, 0, 0]
EndCondition=Bessel
AccountForChordLength=True
NumPoints=4
  0.000000   0.000000   1.000000
  2.000000   1.000000   1.000000
  4.000000   0.500000   1.000000
  6.000000   0.000000   1.000000
Name=Chine

[TCSpline]
NumPoints=4
  0.000000   0.000000   2.000000
  1.000000   1.000000   2.000000
  2.000000   1.500000   2.000000
  3.000000   1.000000   2.000000
Name=Deck

