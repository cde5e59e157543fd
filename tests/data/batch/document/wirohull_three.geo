[TWiroCurve]
Name=Bow
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=3
100.000000   0.000000   0.000000
100.000000   0.000000   5.000000
100.000000   0.000000  10.000000

[TWiroCurve]
Name=Mid
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
 50.000000   0.000000   0.000000
 50.000000   7.000000   0.500000
 50.000000   8.000000   5.000000
 50.000000   8.000000  10.000000

[TWiroCurve]
Name=Stern
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=3
  0.000000   0.000000   2.000000
  0.000000   4.000000   3.000000
  0.000000   5.000000  10.000000

[TWiroHull]
Version=WiroHull2S
Name=H
NumCurves=3
Bow
Mid
Stern
NumParameters=20
LOA=100;Length OA
DWL=100;Design Waterline Length
LBP=100;Length BP
BWL=6.28215620192908;Breadth Waterline
D=10;Depth
DISP=751.826153640061;Displacement
CB=0.291893780894573;Cb
CP=0.397738305326759;Cp
LCB=40.8984170820259;LCB
PDF=0;Forward End of Side Deck
PDA=0;Aft End of Side Deck
PD=0;Length of Side Deck
PMBF=0;Forward End of PMB
PMBA=0;Aft End of PMB
PMB=0;Length of PMB
TangentF%=0;Entrance Tangent Length
TangentA%=0;Run Tangent Length
VolumeF%=0;Entrance Volume Factor
VolumeA%=0;Run Volume Factor
Draught=4;Draught
ApplyBulb=False

$HULVANEVERSION 10.4.0.0
