TARGET = 51.45
H.LCB=TARGET
SAVE wirohull_lcb.geo
