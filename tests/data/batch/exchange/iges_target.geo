[TPolyline]
NumPoints=2
  0.000000   0.000000   0.000000
  1.000000   0.000000   0.000000
Name=Existing
