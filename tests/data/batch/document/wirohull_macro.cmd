H.LBP=110
H.VolumeF%=40
Print H.VolumeF%
SAVE out.geo
