[TImagePlane]
Plane=Y
Offset=2.5
LockAspectRatio=FALSE
Left=0
Top=10
Right=20
Bottom=0
Invert=FALSE
BlacknWhite=FALSE
Transparent=TRUE
Thinned=FALSE
Recolor=TRUE
Color=clSkyBlue
Threshold=128
ImageData = {
    A024EZ78DA73F2F56380003320D600626620660262460609B0388814E6866004F80F86E86C00C1B907A8
}
Name=plane
Visible=vmHide

[TImagePlane]
Plane=X
Offset=-1
LockAspectRatio=TRUE
Left=-3
Top=4
Right=5
Bottom=-2
Invert=FALSE
BlacknWhite=FALSE
Transparent=FALSE
Thinned=FALSE
Recolor=FALSE
Color=$00102030
Threshold=90
ImageData = {
}
Name=empty

