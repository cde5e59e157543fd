[TPolylineList]
NumPolylines=2
NumPoints=3
  0.000000   0.000000   0.000000
  0.000000   1.000000   0.000000
  0.000000   1.000000   1.000000
NumPoints=3
  2.000000   0.000000   0.000000
  2.000000   1.000000   0.000000
  2.000000   1.000000   1.000000
Name=Tank
Permeability=0.95
ShowAsCompartment=TRUE

