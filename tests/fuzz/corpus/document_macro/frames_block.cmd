FRAMES 0 0.6 10 0.7
X=#12
POLYLINE Frame12
#12 0 0
#12 2 1
END
SAVE framed.geo
INCLUDE framed.geo
