[TWiroCurve]
Name=Bow
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=7
110.000000   0.000000   0.000000
110.000000   0.000000   0.000000
110.000000   0.000000   0.500000
110.000000   0.000000   2.500000
110.000000   0.000000   5.000000
110.000000   0.000000   7.500000
110.000000   0.000000  10.000000

[TWiroCurve]
Name=Entrance
SurfaceOperation=Tangent
NumConstraints=0
Order=4
NumPoints=7
 92.000000   0.000000   0.000000
 92.000000   2.800000   0.000000
 92.000000   5.040000   0.500000
 92.000000   5.600000   2.500000
 92.000000   5.600000   5.000000
 92.000000   5.600000   7.500000
 92.000000   5.600000  10.000000

[TWiroCurve]
Name=PMBF
SurfaceOperation=PanelBreak
NumConstraints=0
Order=4
NumPoints=7
 72.000000   0.000000   0.000000
 72.000000   4.000000   0.000000
 72.000000   7.200000   0.500000
 72.000000   8.000000   2.500000
 72.000000   8.000000   5.000000
 72.000000   8.000000   7.500000
 72.000000   8.000000  10.000000

[TWiroCurve]
Name=Mid
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=7
 55.000000   0.000000   0.000000
 55.000000   4.000000   0.000000
 55.000000   7.200000   0.500000
 55.000000   8.000000   2.500000
 55.000000   8.000000   5.000000
 55.000000   8.000000   7.500000
 55.000000   8.000000  10.000000

[TWiroCurve]
Name=PMBA
SurfaceOperation=PanelBreak
NumConstraints=0
Order=4
NumPoints=7
 38.000000   0.000000   0.000000
 38.000000   4.000000   0.000000
 38.000000   7.200000   0.500000
 38.000000   8.000000   2.500000
 38.000000   8.000000   5.000000
 38.000000   8.000000   7.500000
 38.000000   8.000000  10.000000

[TWiroCurve]
Name=Run
SurfaceOperation=Tangent
NumConstraints=0
Order=4
NumPoints=7
 17.000000   0.000000   0.000000
 17.000000   3.000000   0.000000
 17.000000   5.400000   0.500000
 17.000000   6.000000   2.500000
 17.000000   6.000000   5.000000
 17.000000   6.000000   7.500000
 17.000000   6.000000  10.000000

[TWiroCurve]
Name=Transom
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=7
  0.000000   0.000000   0.000000
  0.000000   2.000000   0.000000
  0.000000   3.600000   0.500000
  0.000000   4.000000   2.500000
  0.000000   4.000000   5.000000
  0.000000   4.000000   7.500000
  0.000000   4.000000  10.000000

[TWiroHull]
Version=WiroHull2S
Name=H
NumCurves=7
Bow
Entrance
PMBF
Mid
PMBA
Run
Transom
NumParameters=18
LOA=110;Length OA
DWL=110;Design Waterline Length
LBP=110;Length BP
BWL=15.9758448649609;Breadth Waterline
D=10;Depth
DISP=4967.68665017836;Displacement
CB=0.689467528537308;Cb
CP=0.511590757925038;Cp
LCB=51.3439109396899;LCB
PDF=72;Forward End of Side Deck
PDA=38;Aft End of Side Deck
PD=34;Length of Side Deck
PMBF=72;Forward End of PMB
PMBA=38;Aft End of PMB
PMB=34;Length of PMB
VolumeF%=40;Entrance Volume Factor
VolumeA%=50;Run Volume Factor
Draught=4;Draught
ApplyBulb=False
DesignDraught=4.000

$HULVANEVERSION 10.4.0.0
