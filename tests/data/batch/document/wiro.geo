[TCurve]
Order=4
NumPoints=5
  0.000000   0.000000   0.000000
  2.500000   0.000000   0.300000
  5.000000   0.000000   0.100000
  7.500000   0.000000   0.000000
 10.000000   0.000000   0.000000
NumConstraints=1
TStraightModifier
 FirstIndex=0
 LastIndex=4
Name=Keel

