[TPolyline]
NumPoints=2
  0.000000   0.000000   0.000000
  5.000000   1.000000   0.000000
Name=Lower

[TPolyline]
NumPoints=2
  0.000000   2.000000   0.000000
  5.000000   2.000000   0.000000
Name=Upper

