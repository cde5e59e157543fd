[TDimension]
     0.000      0.000      0.000
     3.000      4.000      0.000
Name=Beam

[TCircle]
Radius=2
Centre=(1,2,0)
Normal=(0,0,1)
Name=Porthole
DrawCentre=True

[TLeaderText]
     1.000      2.000      3.000
     4.000      5.000      3.000
Count=2
Some Text at (%x, %y, %z)

Color=clRed

