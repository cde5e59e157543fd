[TPolyline]
NumPoints=2
  0.000000   0.000000   2.000000
 12.000000   0.000000   3.000000
Name=Deckline

