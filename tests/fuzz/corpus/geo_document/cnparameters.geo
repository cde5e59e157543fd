[TCNParameter]
Name=P1
Value=3.000

[TCNTopologyPoint]
Name=CNPoint1
X=6.000
Y=0.000
Z=1.000
DefinitionX=P1*2
DefinitionY=0
DefinitionZ=1
Color=$0000FF

