H.VolumeF%=90
SAVE wirohull_volume.geo
