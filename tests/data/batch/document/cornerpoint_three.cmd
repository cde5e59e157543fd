// Three corners only: the run fails at the block's first line and adds nothing.
MESSAGE before
CORNERPOINTSURFACE Deck
0 0 1
10 0 1.5
10 4
END
SAVE cornerpoint_three.geo
