[TPolyline]
NumPoints=2
  0.000000   0.000000   0.000000
  1.000000   0.000000   0.000000
Name=Before

[TFutureGroup]
Name=Wall1
Kind=Future

[TPolyline]
NumPoints=2
  0.000000   1.000000   0.000000
  1.000000   1.000000   0.000000
Name=Member

[End Group]

[TPolyline]
NumPoints=2
  0.000000   2.000000   0.000000
  1.000000   2.000000   0.000000
Name=After

$HULVANEVERSION 10.4.0.0
