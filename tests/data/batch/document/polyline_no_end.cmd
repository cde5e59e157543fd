// The block is never ended: the run fails at the POLYLINE line and adds nothing.
MESSAGE before
POLYLINE Chine
0 0 0
10 1.5 0.2
