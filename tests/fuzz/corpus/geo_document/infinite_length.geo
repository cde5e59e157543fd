[TPolyline]
NumPoints=2
 -1.0E308   0.000000   0.000000
  1.0E308   0.000000   0.000000
Name=Keel
