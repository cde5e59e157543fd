H.LBP=110
H.VolumeF%=40
SAVE out.geo
