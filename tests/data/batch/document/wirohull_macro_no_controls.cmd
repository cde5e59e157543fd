H.DISP=1000
SAVE not_saved.geo
