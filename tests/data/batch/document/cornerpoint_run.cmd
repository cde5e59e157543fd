// A deck patch made by the macro block (one corner line without Z), coloured and saved.
CORNERPOINTSURFACE Deck
0 0 1
10 0 1.5
10 4
0 4 1
END
Deck.Color=clGreen
SAVE cornerpoint_saved.geo
